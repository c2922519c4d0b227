/*
 * Caches one folder's mount kind by device number; files it cannot answer for are asked about
 * singly.
 */
#include "platform/MountKind.h"

#include <utility>

namespace zolvarin {

void MountKind::rememberFolder(int fd, std::weak_ptr<const void> heldOpen)
{
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    // Asked before locking, so a slow answer does not block isNetwork in other threads.
    const bool network = known && m_onNetworkMount(fd);
    const std::lock_guard lock(m_mutex);
    if (!known) {
        // An empty holder counts as expired, so isNetwork ignores the old device.
        m_heldOpen.reset();
        return;
    }
    m_device = info.st_dev;
    m_network = network;
    m_heldOpen = std::move(heldOpen);
}

bool MountKind::isNetwork(int fd, const struct stat &info)
{
    {
        const std::lock_guard lock(m_mutex);
        if (info.st_dev == m_device && !m_heldOpen.expired())
            return m_network;
    }
    return m_onNetworkMount(fd);
}

} // namespace zolvarin
