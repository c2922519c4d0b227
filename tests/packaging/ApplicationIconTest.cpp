/*
 * Points Qt's icon theme search at a temporary folder, so icons installed on the machine play no
 * part, and checks which picture applicationIcon then returns. An empty folder must give the
 * built-in one, a small hicolor theme the installed one. The icon's name tells them apart, being
 * empty when no theme supplied it.
 */
#include "ui/ThemeIcon.h"

#include "support/TempFolder.h"

#include <QFile>
#include <QIcon>

#include <gtest/gtest.h>

namespace {

using zolvarin::applicationIcon;
using zolvarin::test::TempFolder;

const QString appId = QStringLiteral(ZOLVARIN_APP_ID);

// Looks icons up in FOLDER alone, as if it were the system's icon folder.
void useIconFolder(const TempFolder &folder)
{
    QIcon::setThemeSearchPaths({QString::fromStdString(folder.path())});
    QIcon::setThemeName(QStringLiteral("hicolor"));
}

TEST(ApplicationIcon, BuiltInCopyWhenNoneIsInstalled)
{
    TempFolder icons;
    useIconFolder(icons);

    const QIcon icon = applicationIcon();

    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.name().isEmpty()) << "taken from a theme: " << icon.name().toStdString();
    for (const int size : {16, 32, 48, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
}

TEST(ApplicationIcon, InstalledCopyFirst)
{
    TempFolder icons;
    icons.write("hicolor/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                                       "[48x48/apps]\nSize=48\nType=Fixed\n");
    // Taken from the program's own resources, so the installed file is a real PNG that pixmap can
    // load.
    QFile picture(QStringLiteral(":/hicolor/48x48/apps/") + appId + QStringLiteral(".png"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    icons.write("hicolor/48x48/apps/" + appId.toStdString() + ".png", picture.readAll().toStdString());
    useIconFolder(icons);

    const QIcon icon = applicationIcon();

    EXPECT_EQ(icon.name(), appId);
    EXPECT_FALSE(icon.pixmap(48, 48).isNull());
}

} // namespace
