/*
 * Declares the scan's view of the main window, so that the scan can work through the ScanDisplay
 * interface without knowing widgets.
 */
#pragma once

#include "scan/ScanPorts.h"

class QWidget;

namespace zolvarin {

class ContextMenus;
class GuardedNotebook;
class StatusPanel;
class ToolPanel;
class WorkPage;

// The scan's displays on the main window's widgets.
class WindowScanDisplay : public ScanDisplay
{
public:
    // References only: the widgets belong to others and must outlive the display.
    struct Parts
    {
        QWidget &window;
        StatusPanel &statusPanel;
        WorkPage &workPage;
        ToolPanel &toolPanel;
        ContextMenus &menus;
        GuardedNotebook &pages;
    };

    explicit WindowScanDisplay(const Parts &parts) : m_parts(parts) {}

    void setTitle(const std::string &title) override;
    void setGauge(int maximum, int progress) override;
    void setRemain(const std::string &text) override;
    void setRunCaption(const std::string &caption) override;
    void setBusyCursor(bool busy) override;
    void showScanning(bool scanning) override;
    bool showWorkPage() override;

private:
    // Copying Parts copies its references, so the object passed to the constructor may be a
    // temporary.
    Parts m_parts;
};

} // namespace zolvarin
