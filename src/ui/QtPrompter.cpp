/*
 * Shows messages, questions and a one-line input as modal Qt boxes and turns what the user did
 * into the caller's answer. Texts arrive in Windows-1251 and are converted for Qt; a typed line is
 * converted back. Messages and questions go through showBox. Once closeEveryBox has set m_ending,
 * later calls open no box and return at once.
 */
#include "ui/QtPrompter.h"

#include "platform/Encoding.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace zolvarin {
namespace {

QMessageBox::StandardButton showBox(bool ending, QMessageBox::Icon icon, const std::string &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton escapeButton)
{
    // When the program is ending, the caller gets what Escape would give: Cancel for both kinds of
    // question.
    if (ending)
        return escapeButton;
    QMessageBox box(icon, QApplication::applicationDisplayName(), fromCp1251(text), buttons,
                    QApplication::activeWindow());
    box.setEscapeButton(escapeButton);
    box.exec();
    // Closing the box by its frame counts as the escape button.
    const auto clicked = box.standardButton(box.clickedButton());
    // A box rejected by closeEveryBox has no clicked button either, so a waiting confirm then
    // answers Cancel.
    return clicked == QMessageBox::NoButton ? escapeButton : clicked;
}

} // namespace

void QtPrompter::information(const std::string &text)
{
    showBox(m_ending, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompter::error(const std::string &text)
{
    showBox(m_ending, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

Prompter::Answer QtPrompter::confirm(const std::string &text, Buttons buttons)
{
    if (buttons == Buttons::OkCancel) {
        const auto clicked = showBox(m_ending, QMessageBox::Question, text,
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        return clicked == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    }
    const auto clicked =
        showBox(m_ending, QMessageBox::Question, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    switch (clicked) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::optional<std::string> QtPrompter::inputLine(const std::string &caption, const std::string &prompt,
                                                 const std::string &initial)
{
    QString typed = fromCp1251(initial);
    // Each round starts from what was typed last, so a line that does not convert can be corrected
    // instead of typed anew. The flag is tested again because closeEveryBox can run while the
    // input or the warning is open.
    while (!m_ending) {
        bool accepted = false;
        typed = QInputDialog::getText(QApplication::activeWindow(), fromCp1251(caption),
                                      fromCp1251(prompt), QLineEdit::Normal, typed, &accepted);
        if (!accepted)
            return std::nullopt;
        if (auto text = toCp1251(typed))
            return text;
        // Never store a text with silently replaced characters: say so and let the user mend it.
        QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                             QStringLiteral(u"Текст содержит символы, которые нельзя записать "
                                            u"в кодировке Windows-1251. Исправьте его."));
    }
    return std::nullopt;
}

void QtPrompter::closeEveryBox()
{
    // Set before the dialogs are rejected, so that a handler reacting to a rejection cannot open a
    // new box here. The callers waiting in their boxes go on only after this method has returned.
    m_ending = true;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden dialogs are passed over, as there is nothing to close.
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

void QtPrompter::errorBeep()
{
    QApplication::beep();
}

} // namespace zolvarin
