/*
 * Records one error report: every field is flattened to a single line, joined by tabs after a
 * timestamp and followed by the last statement given to setStatement, appended to errors.log in
 * the application's writable data folder, and then the description is shown in a critical message
 * box under the session's title.
 */
#include "ErrorDetails.h"

#include "platform/Prompter.h"
#include "platform/UserFile.h"
#include "session/Session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// One report is one line: no field may break it.
QString oneLine(QString text)
{
    // Tabs become blanks as well as line breaks, because a tab inside a field would shift every
    // later column of the tab-separated line.
    text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

}

ErrorDetails::ErrorDetails(const Session &session)
    : m_session(session)
{
}

QString ErrorDetails::logFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("errors.log"));
}

bool ErrorDetails::ErrorTrack(QString &windowName, QString &userName, QString &routineName, qint32 &number,
                              QString &source, QString &description, QString &newEditFlag, bool flag)
{
    const QStringList fields{QDateTime::currentDateTime().toString(Qt::ISODate), windowName, userName, routineName,
                             QString::number(number), source, description, newEditFlag,
                             flag ? QStringLiteral("True") : QStringLiteral("False"), m_statement};
    QStringList line;
    for (const QString &field : fields)
        line.append(oneLine(field));
    UserFile::makePrivate(logFilePath());
    QFile log(logFilePath());
    // When the log cannot be opened, nothing is written, but the message box still shows and the
    // method still returns true.
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((line.join(u'\t') + u'\n').toUtf8());
    msgBox(description, MsgButtons::OK, MsgIcon::Critical, m_session.gstrMsgTitle);
    return true;
}
