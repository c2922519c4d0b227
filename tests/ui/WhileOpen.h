#pragma once

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zolvarin::test {

// Runs `action` inside the modal loop of the dialog about to be opened, as a
// user acts on it once it shows. A dialog the action leaves open fails the
// test and is closed with Cancel, so the test never hangs.
inline void whileOpen(QDialog &dialog, std::function<void()> action)
{
    QTimer::singleShot(0, &dialog, [&dialog, action = std::move(action)] {
        EXPECT_TRUE(dialog.isVisible()) << "the dialog was not opened";
        action();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
}

// For a command that must not open the dialog: should it open all the same,
// the test fails and the dialog is closed with Cancel. Call before the command
// and dispatch the pending events after it.
inline void failIfOpened(QDialog &dialog)
{
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was opened";
            dialog.reject();
        }
    });
}

} // namespace zolvarin::test
