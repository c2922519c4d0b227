#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zolvarin {

// Why a sweep passes a source over for a reason of the program's own rather
// than a writer's. Such a reason comes back at every sweep, so the run says
// it once in the activity log instead of keeping silent.
enum class PassOverReason {
    NameNotHeld,   // the To folder cannot hold the file's name
    SourceChanged, // it did not look after its reading as it did when opened
};

struct PassedOver
{
    std::string name; // as shown
    PassOverReason reason;

    bool operator==(const PassedOver &) const = default;
};

// The files the sweeps passed over so, until the run takes them.
class PassedOverFiles
{
public:
    void note(std::string name, PassOverReason reason) { m_files.push_back({std::move(name), reason}); }
    std::vector<PassedOver> take() { return std::exchange(m_files, {}); }

private:
    std::vector<PassedOver> m_files;
};

} // namespace zolvarin
