#pragma once

#include "platform/Prompter.h"

#include <exception>

namespace zolvarin {

// Runs an event handler. An error that ends it is shown in the standard error
// box right here, at the handler's edge, so it never unwinds through Qt's own
// code (which would skip Qt's clean-up). Gives the handler's result, or the
// default value of its type after an error.
template <class Handler> auto runHandler(Prompter &prompter, Handler &&handler) -> decltype(handler())
{
    try {
        return handler();
    } catch (const std::exception &error) {
        prompter.error(error.what());
        return decltype(handler())();
    }
}

} // namespace zolvarin
