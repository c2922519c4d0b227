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

} // namespace zolvarin::test
