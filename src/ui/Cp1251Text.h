#pragma once

#include <QStringView>

#include <string>

namespace zolvarin {

// The window's own fixed texts, in the model's Windows-1251. Every one of them
// is Russian or Latin, so the conversion cannot fail.
std::string cp1251Text(QStringView text);

} // namespace zolvarin
