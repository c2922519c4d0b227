#pragma once

#include <string>

namespace zolvarin {

// Lines on standard error that the system journal files by priority: each
// begins with "<3>" (error), "<4>" (warning) or "<6>" (information). The
// files stay Windows-1251; the journal is UTF-8. A text never spans lines.
enum class JournalPriority { Error = 3, Warning = 4, Info = 6 };

// `text` is Windows-1251.
void WriteJournalLine(JournalPriority priority, const std::string &text);

// The text with the channel it is about in front; the text alone when the
// channel is empty. Windows-1251.
std::string AboutChannel(const std::string &channel, const std::string &text);

} // namespace zolvarin
