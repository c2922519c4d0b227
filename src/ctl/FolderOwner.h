#pragma once

#include <QString>

#include <string>

namespace zolvarin {

// Run as root on a folder another user owns (the system service's), this
// process becomes that user, so that every file it creates or replaces in
// the folder belongs to the folder's owner and its scanner can still use it.
// Nothing changes for any other user or folder. The reason it could not,
// empty when it did or had nothing to do.
QString BecomeFolderOwner(const std::string &appDir);

} // namespace zolvarin
