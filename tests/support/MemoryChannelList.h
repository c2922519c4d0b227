#pragma once

#include "model/PlainChannelList.h"

#include <vector>

namespace zolvarin::test {

// ListChan and ListChan0 as two plain vectors, remembering every selection.
class MemoryChannelList : public PlainChannelList
{
public:
    void select(int index) override { selections.push_back(index); }

    std::vector<int> selections; // every row selected, in order
};

} // namespace zolvarin::test
