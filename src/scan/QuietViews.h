#pragma once

#include "platform/WindowPorts.h"
#include "scan/ScanPorts.h"

namespace zolvarin {

// The window's displays, where nobody looks, for a front end without a
// window: the title, the gauge, the file lists and the counts beside them.

class QuietScanDisplay : public ScanDisplay
{
public:
    void setTitle(const std::string &) override {}
    void setGauge(int, int) override {}
    void setRemain(const std::string &) override {}
    void setRunCaption(const std::string &) override {}
    void setBusyCursor(bool) override {}
    void showScanning(bool) override {}
    bool showWorkPage() override { return true; }
};

class QuietFileList : public FileList
{
public:
    void clear() override {}
    void addName(const std::string &) override {}
};

class QuietTextField : public TextField
{
public:
    void setText(const std::string &) override {}
};

} // namespace zolvarin
