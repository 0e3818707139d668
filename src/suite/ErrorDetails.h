#pragma once

#include "data/IErrorDetails.h"

class Session;

// Stand-in for the suite's error component: appends one line per report to the
// error log in the user's data folder and shows the description under the
// session's message title.
class ErrorDetails : public IErrorDetails
{
public:
    explicit ErrorDetails(const Session &session);

    bool ErrorTrack(QString &windowName, QString &userName, QString &routineName, qint32 &number, QString &source,
                    QString &description, QString &newEditFlag, bool flag) override;

    static QString logFilePath();

private:
    const Session &m_session;
};
