#pragma once

#include "platform/WindowPorts.h"

namespace zolvarin {

// Dispatches the window's pending events: the points where a long copy or
// sweep lets the user act.
class QtEventPump : public EventPump
{
public:
    void processEvents() override;
};

} // namespace zolvarin
