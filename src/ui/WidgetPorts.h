#pragma once

#include "platform/WindowPorts.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace zolvarin {

// A count or size field of the "Работа" page.
class LineEditField : public TextField
{
public:
    explicit LineEditField(QLineEdit &edit) : m_edit(edit) {}

    void setText(const std::string &text) override;

private:
    QLineEdit &m_edit;
};

// A label that shows a value's unit.
class LabelField : public TextField
{
public:
    explicit LabelField(QLabel &label) : m_label(label) {}

    void setText(const std::string &text) override;

private:
    QLabel &m_label;
};

// LabelInfoProcess and LabelTime. A copy sets both for every block, mostly
// to the text they already show; a label is only touched when its text
// really changes, so a block costs a comparison, not a repaint.
class LabelStatusLine : public StatusLine
{
public:
    LabelStatusLine(QLabel &infoProcess, QLabel &time)
        : m_infoProcess{infoProcess, {}, {}}, m_time{time, {}, {}}
    {
    }

    void setInfoProcess(const std::string &text) override { m_infoProcess.show(text); }
    void setTime(const std::string &text) override { m_time.show(text); }

private:
    struct ShownText
    {
        QLabel &label;
        std::string text;  // as last set through here
        QString converted; // what that put in the label

        void show(const std::string &newText);
    };

    ShownText m_infoProcess;
    ShownText m_time;
};

} // namespace zolvarin
