#pragma once

#include "platform/DocumentLauncher.h"

#include <QObject>
#include <QString>

namespace zolvarin {

// Opens documents through xdg-open, started directly with the path as its
// one argument. Its exit code is the error code of a failed launch; a program
// that cannot be started at all counts as code 2 (not found).
class XdgDocumentLauncher : public QObject, public DocumentLauncher
{
    Q_OBJECT

public:
    explicit XdgDocumentLauncher(QString program = QStringLiteral("xdg-open"),
                                 QObject *parent = nullptr);

    void open(const std::string &path, FailureHandler onFailure) override;

private:
    QString m_program;
};

} // namespace zolvarin
