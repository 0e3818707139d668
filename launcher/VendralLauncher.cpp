/*
 * Reads the company and user lists for the sign-in window and starts a session. Starting refuses
 * when the settings hold no access token, marks the user logged on, then runs the module with the
 * session on its command line. Each query and update runs on the connection that open opens from
 * the settings.
 */
#include "VendralLauncher.h"

#include "base/AppError.h"
#include "data/Command.h"
#include "data/Recordset.h"
#include "platform/Shell.h"
#include "session/AppSettings.h"

#include <QCoreApplication>
#include <QDir>

void VendralLauncher::open()
{
    m_connection.open(appSettings().connectionTarget());
}

QList<VendralLauncher::Entry> VendralLauncher::companies()
{
    QList<Entry> entries;
    for (Recordset rows(m_connection, QStringLiteral("select companyid, name from acompanymaster order by name"));
         !rows.eof(); rows.moveNext())
        entries.append({rows.field(0).toInt(), rows.text(1)});
    return entries;
}

QList<VendralLauncher::Entry> VendralLauncher::users(qint32 companyId)
{
    QList<Entry> entries;
    for (Recordset rows(m_connection, QStringLiteral("select userid, username from ausers where companyid = ? order by username"),
                        {companyId});
         !rows.eof(); rows.moveNext())
        entries.append({rows.field(0).toInt(), rows.text(1)});
    return entries;
}

void VendralLauncher::start(qint32 companyId, qint32 userId, const QDate &processDate)
{
    // Checked before logOn, so a missing token neither marks the user logged on nor starts the
    // module.
    const QString &token = appSettings().accessToken;
    if (token.isEmpty())
        throw AppError(ErrorNumber::ConnectionFailed, QStringLiteral("Vendral"),
                       QStringLiteral("The settings file %1 holds no session/access_token.")
                           .arg(QDir::toNativeSeparators(AppSettings::filePath())));
    logOn(companyId, userId);
    Shell::current().startProgram(modulePath(), {commandLine(companyId, userId, processDate, token)});
}

void VendralLauncher::logOn(qint32 companyId, qint32 userId)
{
    // Placeholders are bound in the statement's order: user first, then company.
    Command(m_connection, QStringLiteral("update ausers set logedon=1 where userid=? and companyid=?"))
        .execute({userId, companyId});
}

QString VendralLauncher::commandLine(qint32 companyId, qint32 userId, const QDate &processDate,
                                     const QString &accessToken)
{
    // For company 3, user 17 and token T the result is "3:0:0:17:dd/MM/yyyy:T" with the date
    // filled in, so the token is always the last field.
    return QStringList{QString::number(companyId), QStringLiteral("0"), QStringLiteral("0"), QString::number(userId),
                       processDate.toString(QStringLiteral("dd/MM/yyyy")), accessToken}
        .join(u':');
}

QString VendralLauncher::modulePath()
{
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("budget/budgeting.exe");
#else
    const QString program = QStringLiteral("budget/budgeting");
#endif
    // Resolved against the launcher's own folder, not the working directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(program);
}
