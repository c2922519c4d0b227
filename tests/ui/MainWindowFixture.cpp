/*
 * Gives the main window tests their access to files in the test folder, check box states and
 * recorded boxes.
 */
#include "MainWindowFixture.h"

#include <QCheckBox>

namespace zolvarin::test {

void MainWindowFixture::writeAppFile(const char *name, const std::string &bytes)
{
    folder.write(name, bytes);
    // Reads back at once, so a failed write is reported here.
    ASSERT_EQ(folder.read(name), bytes) << name;
}

std::string MainWindowFixture::readAppFile(const char *name) const
{
    // A missing file is recorded as a failure, but reading still goes on.
    EXPECT_TRUE(folder.exists(name)) << name;
    return folder.read(name);
}

bool MainWindowFixture::isChecked(const char *checkBox) const
{
    return control<QCheckBox>(checkBox)->isChecked();
}

std::vector<std::string> MainWindowFixture::shownTexts(ScriptedPrompter::Shown::Kind kind) const
{
    return prompter.texts(kind);
}

} // namespace zolvarin::test
