#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

struct inotify_event;

namespace zolvarin {

// What a watch of a local folder saw of a file's writers.
struct WriterSighting
{
    enum State {
        Unseen,  // nothing since the watch began: its writer may predate it
        Writing, // created or written since its writer last closed it
        Closed,  // its writer closed it, and nothing wrote it since
    };
    State state = Unseen;
    // Opens of the file by anyone since the watch began.
    std::uint64_t opens = 0;

    bool operator==(const WriterSighting &) const = default;
};

// A second witness where no lease can be had: inotify on the folders that
// sources are taken from, so that a file a program of another user still
// writes is seen as written, whatever its age, and one whose writer has
// closed it is taken at once. A folder is watched from the first time it is
// asked about; what happened before is unseen, as is everything after the
// kernel's queue overflowed. Events are read when asked, never in between.
class WriterWitness
{
public:
    WriterWitness();
    ~WriterWitness();
    WriterWitness(const WriterWitness &) = delete;
    WriterWitness &operator=(const WriterWitness &) = delete;

    // Watches the folder from now on, if it is not yet, and takes in what
    // happened there so far. `folder` is a local folder path ending with "/",
    // the system's bytes.
    void watch(const std::string &folder);
    // What was seen of the writers of the file `name` in the folder; the
    // folder is watched from now on.
    WriterSighting sighting(const std::string &folder, const std::string &name);

private:
    using Sightings = std::unordered_map<std::string, WriterSighting>;

    Sightings *watched(const std::string &folder);
    void readEvents();
    void take(const inotify_event &event);

    int m_descriptor = -1;
    std::unordered_map<std::string, int> m_watchOf;   // folder -> watch descriptor
    std::map<int, Sightings> m_sightings;             // by watch descriptor
    std::map<std::uint32_t, WriterSighting> m_moving; // renamed away, by cookie
};

} // namespace zolvarin
