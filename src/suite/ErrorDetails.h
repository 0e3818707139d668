#pragma once

#include "data/IErrorDetails.h"

// Stand-in for the suite's error component: appends one line per report to the
// error log in the user's data folder and shows the description.
class ErrorDetails : public IErrorDetails
{
public:
    bool ErrorTrack(QString &windowName, QString &userName, QString &routineName, qint32 &number, QString &source,
                    QString &description, QString &newEditFlag, bool flag) override;

    static QString logFilePath();
};
