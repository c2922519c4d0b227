#pragma once

#include <QString>

#include <string>

namespace zolvarin {

// Why a text typed into the field called `label` cannot be stored in a line of
// a list file: characters that Windows-1251 lacks, or a line break that a
// paste brought along. Empty when it can be; `stored` then holds it as it is
// stored, in Windows-1251 with spaces cut from both ends.
QString typedTextRefusal(const QString &typed, const QString &label, std::string &stored);

} // namespace zolvarin
