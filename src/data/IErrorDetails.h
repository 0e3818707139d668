#pragma once

#include "base/Component.h"

#include <QString>

// The suite's error component: records one report and shows it to the user.
class IErrorDetails : public Component
{
public:
    virtual bool ErrorTrack(QString &windowName, QString &userName, QString &routineName, qint32 &number,
                            QString &source, QString &description, QString &newEditFlag, bool flag) = 0;
    // The text of the statement that failed (its placeholders unfilled, never
    // its values), for the record of the next report; empty for another error.
    virtual void setStatement(const QString &statement) { Q_UNUSED(statement) }
};
