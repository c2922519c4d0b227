/*
 * Builds the whole box in the constructor and afterwards changes only its position, each time it
 * is shown. A raised panel holds a grid of six rows: icon and title, version, two lines about the
 * makers, the scrolling note, and the folder line; the OK button stands below the panel. The
 * widgets get Qt parents, so the box deletes them and keeps no pointers of its own.
 */
#include "ui/AboutBox.h"

#include "ui/DialogFrame.h"
#include "ui/Silver.h"
#include "ui/ThemeIcon.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zolvarin {
namespace {

QString description()
{
    // Each double line break leaves an empty paragraph in the memo as spacing. The four
    // backslashes in the source are shown as two.
    return QStringLiteral(
        u"Zolvarin перекладывает файлы по каналам.\n\n"
        u"Канал - это два каталога, локальных или сетевых: один называется \"ОтКуда\", "
        u"другой \"Куда\". Между ними файлы копируются или перемещаются автоматически.\n\n"
        u"При каждом сканировании списка каналов файл ненулевой длины, подходящий под "
        u"маску канала, копируется или перемещается.\n\n"
        u"Каналов может быть не больше 64.\n\n"
        u"Для сетевых подключений используются буквы дисков Y и Z.\n\n"
        u"Каталог считается сетевым, если его имя начинается с двух обратных косых черт "
        u"(\\\\).\n\n"
        u"Не используйте имена каталогов длиннее 80 символов.\n\n"
        u"Каналы работают и между сетями, соединёнными удалённым доступом.\n\n"
        u"Это пока тестовая версия программы.");
}

QLabel *centredLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The folder is only shown, as it was when the box was made; a later change would not appear here.
TAboutBox::TAboutBox(const QString &dataFolder, QWidget *parent) : QDialog(parent, kDialogFrame)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    // With the size fixed, longer content has to wrap or scroll inside the box; the memo and the
    // folder line below are set up for that.
    setFixedSize(298, 293);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

    auto *icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(themeIcon("folder-sync", QStyle::SP_BrowserReload).pixmap(32, 32));

    auto *title = centredLabel(QStringLiteral("Zolvarin"), panel);
    title->setObjectName(QStringLiteral("ProductName"));
    // A changed copy of the label's own font keeps the desktop's family and size and adds only the
    // weight.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto *memo = new QTextEdit(panel);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paintSilver(memo, QPalette::Base);
    memo->setPlainText(description());
    // Plain text carries no alignment, so it is laid over the finished paragraphs. This has to
    // follow setPlainText: the selection covers only the blocks that exist by then, and merging
    // leaves their other format properties alone.
    QTextCursor all(memo->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);

    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(1);
    // The icon spans rows 0 and 1, beside both the title and the version; the later rows span both
    // columns instead.
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(title, 0, 1);
    // The version macro must expand to a string literal, since it is joined to the text before it
    // at compile time.
    grid->addWidget(centredLabel(QStringLiteral(u"Версия " ZOLVARIN_VERSION_TEXT), panel), 1, 1);
    grid->addWidget(centredLabel(QStringLiteral(u"Разработчики программы Zolvarin"), panel), 2, 0, 1, 2);
    grid->addWidget(centredLabel(QStringLiteral(u"Вопросы и замечания - в трекере проекта"), panel), 3,
                    0, 1, 2);
    grid->addWidget(memo, 4, 0, 1, 2);
    // Which folder's settings and channels this copy works with.
    auto *folder = centredLabel(QStringLiteral(u"Папка: ") + dataFolder, panel);
    folder->setObjectName(QStringLiteral("DataFolder"));
    folder->setWordWrap(true);
    // Lets the user select the path with the mouse and copy it.
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(folder, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Only the memo's row takes spare height, so a folder path that wraps to more lines makes the
    // memo shorter and not the box taller.
    grid->setRowStretch(4, 1);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Enter presses this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(panel, 1);
    column->addWidget(ok, 0, Qt::AlignHCenter);
}

// Centred on the screen, not over the main window.
void TAboutBox::showEvent(QShowEvent *event)
{
    // Half the box is taken from the middle of the area free of task bars. With a free area of
    // 1920 by 1040 at the origin, the centre (959, 519) less (148, 146) puts the corner at (811,
    // 373).
    move(screen()->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace zolvarin
