#pragma once

#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace zolvarin {

// Whether a source lies on a network mount, asked of the kernel once per
// listing of a folder rather than once per file: while the listing holds its
// folder open, the folder's file system stays mounted and its device number
// cannot pass to another. A file on any other device (through a link), or
// one opened when no listing is open, is asked about on its own. Asked from
// the copying threads while the sweep lists.
class MountKind
{
public:
    explicit MountKind(bool (*onNetworkMount)(int fd)) : m_onNetworkMount(onNetworkMount) {}

    // Learns the kind of the file system of the folder open as `fd`, kept
    // for as long as `heldOpen` lives.
    void rememberFolder(int fd, std::weak_ptr<const void> heldOpen);
    // Whether the file open as `fd`, described by `info`, is on a network mount.
    bool isNetwork(int fd, const struct stat &info);

private:
    bool (*m_onNetworkMount)(int fd);
    std::mutex m_mutex; // guards what follows
    std::weak_ptr<const void> m_heldOpen;
    dev_t m_device = 0;
    bool m_network = false;
};

} // namespace zolvarin
