#include "platform/MountKind.h"

#include <utility>

namespace zolvarin {

void MountKind::rememberFolder(int fd, std::weak_ptr<const void> heldOpen)
{
    struct stat info;
    if (fstat(fd, &info) != 0) {
        m_heldOpen.reset();
        return;
    }
    m_device = info.st_dev;
    m_network = m_onNetworkMount(fd);
    m_heldOpen = std::move(heldOpen);
}

bool MountKind::isNetwork(int fd, const struct stat &info)
{
    if (info.st_dev == m_device && !m_heldOpen.expired())
        return m_network;
    return m_onNetworkMount(fd);
}

} // namespace zolvarin
