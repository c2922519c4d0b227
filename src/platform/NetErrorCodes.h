#pragma once

namespace zolvarin {

// Result codes of connecting a share, numbered as the Windows network
// provider numbers them; 0 is success.
enum NetErrorCode : int {
    NetOk = 0,
    NetAccessDenied = 5,
    NetNotEnoughMemory = 8,
    NetNotSupported = 50,
    NetUnexpectedError = 59,
    NetBadNetName = 67,
    NetAlreadyAssigned = 85,
    NetInvalidPassword = 86,
    NetInvalidParameter = 87,
    NetInvalidAddress = 487,
    NetBadDevice = 1200,
    NetUseNotFound = 2250,
    NetOpenFiles = 2401,
    // Not in the message table: shown as "???".
    NetBadNetPath = 53,
};

} // namespace zolvarin
