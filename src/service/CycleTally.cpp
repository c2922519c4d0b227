/*
 * Tallies channels, copied files and moved files from the texts shown during channel runs. The
 * status texts set the current channel and sweep, and a file count is added to the total of the
 * sweep in force, so the sweep's text must come before its count.
 */
#include "service/CycleTally.h"

#include "platform/Encoding.h"

#include <charconv>

namespace zolvarin {
namespace {

// The quoted name of "Start: \"name\"" and "Finish: \"name\"".
std::string quotedPart(const std::string &text, std::size_t from)
{
    // For Start: "abc" with from = 7, the size is 12 and the result is the 3 characters from index
    // 8; a text too short for both quotes gives an empty name.
    return text.size() >= from + 2 ? text.substr(from + 1, text.size() - from - 2) : std::string();
}

bool startsWith(const std::string &text, const std::string &lead)
{
    return text.compare(0, lead.size(), lead) == 0;
}

} // namespace

void CycleTally::setInfoProcess(const std::string &text)
{
    static const std::string start = "Start: ";
    static const std::string finish = "Finish: ";
    static const std::string viewing = cp1251Text(u"Просмотр");
    static const std::string copying = cp1251Text(u"Копирование");
    static const std::string moving = cp1251Text(u"Перемещение");
    if (startsWith(text, start)) {
        ++m_outcome.channels;
        m_channel = quotedPart(text, start.size());
        m_sweep = Sweep::None;
    } else if (startsWith(text, finish)) {
        m_channel.clear();
        m_sweep = Sweep::None;
    } else if (text == viewing) {
        m_sweep = Sweep::View;
    } else if (text == copying) {
        m_sweep = Sweep::Copy;
    } else if (text == moving) {
        m_sweep = Sweep::Move;
    }
}

void CycleTally::ToCount::setText(const std::string &text)
{
    int files = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), files);
    // Text without a leading number, a number beyond int, zero and negatives add nothing.
    if (error != std::errc() || files <= 0)
        return;
    if (m_tally.m_sweep == Sweep::Copy)
        m_tally.m_outcome.copied += files;
    else if (m_tally.m_sweep == Sweep::Move)
        m_tally.m_outcome.moved += files;
}

} // namespace zolvarin
