#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QFile>

namespace zolvarin::test {

void MainWindowFixture::writeAppFile(const char *name, const std::string &bytes)
{
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::string MainWindowFixture::readAppFile(const char *name) const
{
    QFile file(folder.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

bool MainWindowFixture::isChecked(const char *checkBox) const
{
    return control<QCheckBox>(checkBox)->isChecked();
}

std::vector<std::string> MainWindowFixture::shownTexts(ScriptedPrompter::Shown::Kind kind) const
{
    std::vector<std::string> texts;
    for (const auto &box : prompter.shown) {
        if (box.kind == kind)
            texts.push_back(box.text);
    }
    return texts;
}

} // namespace zolvarin::test
