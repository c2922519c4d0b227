/*
 * Reads the log back as lines, checking and removing the CR and dropping the leading stamp so that
 * tests compare only the text.
 */
#include "ScanFixture.h"

#include <sstream>

namespace zolvarin::test {

std::vector<std::string> ScanFixture::logLines() const
{
    const std::string stamp = clock.text + "  ";
    std::vector<std::string> lines;
    std::istringstream text(folder.read("log.txt"));
    for (std::string line; std::getline(text, line);) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "every line ends with CR LF: " << line;
        // A failed expectation does not leave the loop, and pop_back on an empty string is
        // undefined.
        if (!line.empty())
            line.pop_back();
        // Header lines have no stamp and stay whole.
        if (line.compare(0, stamp.size(), stamp) == 0)
            line.erase(0, stamp.size());
        lines.push_back(line);
    }
    return lines;
}

} // namespace zolvarin::test
