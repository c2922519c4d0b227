/*
 * Checks what lies between Windows-1251 byte strings and Qt widgets: the name comparison, the
 * sorted file list with its model, the text adapters and the event pump. Names go in as bytes, are
 * ordered by readsBefore and come out of the model as Unicode rows. Added names may wait before
 * they are merged, so the list is tested both by asking for its names and by letting the event
 * loop run.
 */
#include "scan/QtEventPump.h"
#include "ui/NameOrder.h"
#include "ui/SortedFileList.h"
#include "ui/WidgetPorts.h"

#include "platform/Encoding.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zolvarin::test {
namespace {

TEST(NameOrder, AsAPersonReadsThem)
{
    // Windows-1251: а=E0 б=E1 е=E5 ё=B8 Ё=A8 ж=E6 я=FF Я=DF Е=C5
    const std::vector<std::string> expected = {
        "_note",    "1.txt", "9.txt", "A.txt", "b.txt", "Z.txt",
        "\xE0.txt", // а
        "\xE1.txt", // б
        "\xC5\xE0", // Еа
        "\xB8\xE1", // ёб: ё sorts as е
        "\xE5\xE2", // ев
        "\xE6",     // ж
        "\xDF.txt", // Я
    };
    std::vector<std::string> names = expected;
    // The fixed seed repeats the same shuffles on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(names.begin(), names.end(), random);
        std::sort(names.begin(), names.end(),
                  [](const std::string &a, const std::string &b) { return readsBefore(a, b); });
        EXPECT_EQ(names, expected);
    }
    // By byte value 'a' (0x61) comes after 'A' (0x41), so this holds only if case is passed over
    // first and the shorter name then wins.
    EXPECT_TRUE(readsBefore("abc", "ABCD"));
    // Names equal but for case keep one fixed order, both ways round.
    EXPECT_NE(readsBefore("Readme", "README"), readsBefore("README", "Readme"));
    // These are Ё and Е, which sort as one letter. If neither came before the other, std::sort
    // could leave them in either order.
    EXPECT_NE(readsBefore("\xA8", "\xC5"), readsBefore("\xC5", "\xA8"));
}

QStringList shownRows(const SortedFileModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.data(model.index(row), Qt::DisplayRole).toString());
    return rows;
}

TEST(SortedFileList, KeepsAHundredThousandNamesInOrder)
{
    SortedFileList list;
    std::vector<std::string> names;
    // 7919 shares no factor with 100000, so the remainder takes each value from 0 to 99999 once,
    // out of order: 0, 7919, 15838 and so on. The largest product, 99999 * 7919 = 791892081, still
    // fits a 32-bit int.
    for (int i = 0; i < 100000; ++i)
        names.push_back("file" + std::to_string(i * 7919 % 100000) + (i % 2 ? ".TXT" : ".txt"));
    for (const std::string &name : names)
        list.addName(name);

    // The expected order comes from the same comparison, so this test is about the merging and not
    // about the comparison's rules.
    std::sort(names.begin(), names.end(),
              [](const std::string &a, const std::string &b) { return readsBefore(a, b); });
    EXPECT_EQ(list.fileModel().names(), names);
    EXPECT_EQ(list.fileModel().rowCount(), 100000);
}

TEST(SortedFileList, ViewSeesMergedRowsAndKeepsItsCurrentName)
{
    SortedFileList list;
    list.addName("\xE2\xEE\xE4\xE0"); // вода
    list.addName("b");
    list.fileModel().names();
    EXPECT_EQ(shownRows(list.fileModel()), (QStringList{QStringLiteral("b"), QStringLiteral("вода")}));
    // Row 1 is "вода". Two names added below sort before it and push it to row 3, so an index that
    // kept its row instead of its name would fail the later check.
    list.setCurrentIndex(list.fileModel().index(1));

    list.addName("a");
    list.addName("\xE0\xE8\xF1\xF2"); // аист
    // Pending names are merged by the view's own event loop, not only on request.
    QTimer::singleShot(300, qApp, &QCoreApplication::quit);
    // The loop ends after 300 milliseconds, so the merge has to happen within that time; names()
    // is not called first, as it would do the merging itself.
    QCoreApplication::exec();

    EXPECT_EQ(shownRows(list.fileModel()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("аист"),
                           QStringLiteral("вода")}));
    EXPECT_EQ(list.currentIndex().data().toString(), QStringLiteral("вода"));

    list.clear();
    EXPECT_EQ(list.fileModel().rowCount(), 0);
    EXPECT_TRUE(list.fileModel().names().empty());
}

TEST(WidgetPorts, TextsReachTheWidgetsInUnicode)
{
    QLineEdit edit;
    LineEditField field(edit);
    field.setText("12.345 \xCA\xE1");
    EXPECT_EQ(edit.text(), QStringLiteral("12.345 Кб"));

    QLabel info, time;
    LabelStatusLine status(info, time);
    status.setInfoProcess("Copy: 5% \"\xF4\xE0\xE9\xEB\"");
    status.setTime("9:05:07  14.12.2026");
    EXPECT_EQ(info.text(), QStringLiteral("Copy: 5% \"файл\""));
    EXPECT_EQ(time.text(), QStringLiteral("9:05:07  14.12.2026"));

    // Someone else wrote the label meanwhile: the same text is shown again.
    info.setText(QStringLiteral("Start: \"канал\""));
    // The adapter gets the text it was given last. If it skipped repeats by its own memory alone,
    // the other writer's text would stay on the label.
    status.setInfoProcess("Copy: 5% \"\xF4\xE0\xE9\xEB\"");
    EXPECT_EQ(info.text(), QStringLiteral("Copy: 5% \"файл\""));
}

TEST(QtEventPump, DispatchesWhatIsPending)
{
    QtEventPump pump;
    bool ran = false;
    // A zero timer fires only when events are processed, so the flag can be set only from within
    // the pump's call.
    QTimer::singleShot(0, qApp, [&] { ran = true; });
    pump.processEvents();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace zolvarin::test
