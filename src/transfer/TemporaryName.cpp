#include "transfer/TemporaryName.h"

#include "platform/FreshNames.h"

#include <QCryptographicHash>
#include <QString>
#include <QSysInfo>

#include <unistd.h>

namespace zolvarin {
namespace {

constexpr std::string_view kPrefix = ".zolvarin-";
constexpr std::string_view kSuffix = ".part";
constexpr std::size_t kNumberDigits = 16;
// Earlier versions named a temporary by the number alone.
constexpr std::size_t kUnmarkedDigits = kNumberDigits;
constexpr std::size_t kMarkedDigits = 2 * kNumberDigits;

// What sets this program's copies apart from those of other users and
// machines writing into the same folder or share, after the words every mark
// starts with. Built once per user a thread names files for: a copy asks for
// a name per file.
const std::string &markPrefix()
{
    static const std::string machine = [] {
        const QByteArray id = QSysInfo::machineUniqueId();
        return (id.isEmpty() ? QSysInfo::machineHostName().toUtf8() : id).toStdString();
    }();
    thread_local uid_t builtFor = uid_t(-1); // no user has this id
    thread_local std::string prefix;
    const uid_t user = ::geteuid();
    if (user != builtFor) {
        prefix = "zolvarin temporary " + machine + ':' + std::to_string(user);
        builtFor = user;
    }
    return prefix;
}

// The digits that follow the fresh number in a temporary name of ours.
std::string markOf(std::string_view number)
{
    std::string marked = markPrefix();
    marked.append(number);
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(marked.data(), qsizetype(marked.size())), QCryptographicHash::Sha256);
    return hash.left(qsizetype(kNumberDigits / 2)).toHex().toStdString();
}

std::string_view digitsOf(std::string_view name)
{
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return {};
    return name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
}

} // namespace

std::string freshTemporaryName()
{
    const std::string number = hexDigits(freshNumber());
    return std::string(kPrefix) + number + markOf(number) + std::string(kSuffix);
}

bool isTemporaryName(std::string_view name)
{
    const std::string_view digits = digitsOf(name);
    return (digits.size() == kMarkedDigits || digits.size() == kUnmarkedDigits) && isHexDigits(digits);
}

bool isOwnTemporaryName(std::string_view name)
{
    const std::string_view digits = digitsOf(name);
    return digits.size() == kMarkedDigits && isHexDigits(digits)
           && digits.substr(kNumberDigits) == markOf(digits.substr(0, kNumberDigits));
}

} // namespace zolvarin
