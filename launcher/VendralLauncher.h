#pragma once

#include "data/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

// The suite's launcher, as far as the budgeting module needs one: it signs a
// user of a company in for a process date and starts the module with that
// session on its command line. It reads the module's own settings.
class VendralLauncher
{
public:
    struct Entry
    {
        qint32 id = 0;
        QString name;
    };

    // Opens the database that the settings name.
    void open();

    QList<Entry> companies();
    QList<Entry> users(qint32 companyId);

    // Marks the user logged on and starts the module with the session.
    void start(qint32 companyId, qint32 userId, const QDate &processDate);

    // The module's command line: company, two fields the module only keeps,
    // user, process date day first, and the access token last.
    static QString commandLine(qint32 companyId, qint32 userId, const QDate &processDate, const QString &accessToken);
    // The module's program, in the budget folder beside the launcher.
    static QString modulePath();

private:
    void logOn(qint32 companyId, qint32 userId);

    Connection m_connection;
};
