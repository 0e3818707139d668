#pragma once

#include "data/IErrorDetails.h"

class Session;

// Stand-in for the suite's error component: appends one line per report to the
// error log in the user's data folder (its fields separated by tabs, the
// statement that failed last, empty when none did) and shows the description
// under the session's message title.
class ErrorDetails : public IErrorDetails
{
public:
    explicit ErrorDetails(const Session &session);

    bool ErrorTrack(QString &windowName, QString &userName, QString &routineName, qint32 &number, QString &source,
                    QString &description, QString &newEditFlag, bool flag) override;
    void setStatement(const QString &statement) override { m_statement = statement; }

    static QString logFilePath();

private:
    const Session &m_session;
    QString m_statement;
};
