/*
 * Starts a session in two steps. fnValidUser splits the launcher's colon-separated command line
 * into the session's numbered fields and accepts it only when the text after the last colon equals
 * the configured access token. ConnectDatabase opens the connection from the settings, checks that
 * the database holds the suite's tables, and creates the audit trail. A missing data source gets
 * its own message. Any other failure goes to the error report, and either way the process is
 * ended.
 */
#include "SessionStart.h"

#include "AppSettings.h"
#include "Session.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/DataSourceNotFound.h"
#include "data/HeadKind.h"
#include "data/ITrailmark.h"
#include "data/ProgIds.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "data/Trap.h"
#include "base/ComponentRegistry.h"
#include "platform/ProcessEnd.h"
#include "platform/Prompter.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <limits>

namespace SessionStart {

namespace {

constexpr int connectionTimeoutSeconds = 900;
constexpr int commandTimeoutSeconds = 1200;

// Position of the first colon minus one, as the 16-bit number the parse counts with.
int colonOffset(const QString &text)
{
    const qsizetype offset = text.indexOf(u':');
    // An offset past 32767 throws an overflow. With no colon indexOf gives -1, which the parse
    // takes as "this is the last field".
    if (offset > std::numeric_limits<qint16>::max())
        throw Errors::overflow();
    return int(offset);
}

void storeField(Session &session, int index, const QString &field)
{
    // Fields 1 to 5 fill company, the two session fields, user and process date. A sixth or later
    // field is ignored.
    switch (index) {
    case 1: session.gintCompanyId = TextConversion::toInt16(TextConversion::leadingNumber(field)); break;
    case 2: session.gintSessionField2 = TextConversion::toInt16(TextConversion::leadingNumber(field)); break;
    case 3: session.gintSessionField3 = TextConversion::toInt16(TextConversion::leadingNumber(field)); break;
    case 4: session.glngUserId = TextConversion::toInt32(TextConversion::leadingNumber(field)); break;
    case 5: session.gdtProcessDate = parseProcessDate(field); break;
    default: break;
    }
}

// A database without the suite's tables (an empty SQLite file, one of another
// program) is no log-on: the program would open with nothing to show.
void requireSuiteTables(Connection &connection, const QString &dataSource)
{
    // Lists every table in one cross join whose condition is never true. For two kinds this gives
    // "select 1 from ausers, t1, l1, t2, l2 where 1 = 0", which returns no row but fails if any
    // table is missing.
    QString noRow = QStringLiteral("select 1 from ausers");
    for (const HeadKind *kind : HeadKind::kinds())
        noRow += QStringLiteral(", ") + kind->table + QStringLiteral(", ") + kind->linkTable;
    noRow += QStringLiteral(" where 1 = 0");
    try {
        const Recordset tables(connection, noRow);
    } catch (const AppError &error) {
        // A SQLite path is shown absolute, so a relative name shows which folder it was looked for
        // in.
        const QString name = connection.isSqlite() ? QFileInfo(dataSource).absoluteFilePath() : dataSource;
        throw AppError(ErrorNumber::ConnectionFailed, error.source(),
                       QStringLiteral("%1 is not the suite's database: %2").arg(name, error.description()));
    }
}

void openConnection(Session &session)
{
    const AppSettings &settings = appSettings();
    session.gstrDsn = settings.dsn;
    session.gstrDbUser = settings.user;
    Connection &connection = session.adoConnection();
    // Timeouts are set before open so they apply to the open itself.
    connection.setConnectionTimeout(connectionTimeoutSeconds);
    connection.setCommandTimeout(commandTimeoutSeconds);
    connection.open(settings.connectionTarget());
    requireSuiteTables(connection, settings.connectionTarget().dataSource);
    // The audit trail is created only once the database has proved to be the suite's.
    session.gobjTrailmark = createComponent<ITrailmark>(ProgId::Trailmark);
}

// What is missing, by the name the settings gave it: the data source, or the
// SQLite file (the data source name is then not used at all).
QString missingDataSourceText(const Session &session)
{
    const ConnectionTarget target = appSettings().connectionTarget();
    if (target.driver == ConnectionTarget::Driver::Sqlite)
        return QStringLiteral("Database file '%1' not found.")
            .arg(QDir::toNativeSeparators(QFileInfo(target.dataSource).absoluteFilePath()));
    return QStringLiteral("Data Source Name '%1' not found.Register Database").arg(session.gstrDsn);
}

bool isAccessToken(const QString &text)
{
    const QString &token = appSettings().accessToken;
    // An empty configured token matches nothing, so without a token no command line is accepted.
    return !token.isEmpty() && text == token;
}

}

QDate parseProcessDate(const QString &text)
{
    // Formats are tried in this order; the first that gives a valid date wins.
    static const QStringList formats{QStringLiteral("d/M/yyyy"), QStringLiteral("d-M-yyyy"), QStringLiteral("d.M.yyyy"),
                                     QStringLiteral("yyyy-M-d"), QStringLiteral("d/M/yy"), QStringLiteral("d MMM yyyy")};
    const QString trimmed = text.trimmed();
    for (const QString &format : formats) {
        QDate date = QDate::fromString(trimmed, format);
        if (date.isValid()) {
            // Only "d/M/yy" passes this test. Qt puts a two-digit year in the 1900s, so "5/3/25"
            // reads as 1925 and becomes 2025, while "5/3/45" stays 1945.
            if (format.endsWith(QLatin1String("yy")) && !format.endsWith(QLatin1String("yyyy")) && date.year() < 1930)
                date = date.addYears(100);
            return date;
        }
    }
    // The caller's trap reports this, and the command line is refused.
    throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Budgeting"), QStringLiteral("Type mismatch"));
}

bool fnValidUser(Session &session, const QString &strCommand)
{
    bool result = false;
    trap(QStringLiteral("BudgettingMain"), QStringLiteral("fnValidUser "), [&] {
        QString rest = strCommand;
        int n = colonOffset(rest);
        // No colon (-1), or a colon first (0), means no first field: refused at once.
        if (n < 1)
            return;
        QString field = rest.left(n);
        int i = 1;
        // For "7:0:0:15:1/2/2024:abc" the loop stores 7, 0, 0, 15 and 1 February 2024, then finds
        // no colon in "abc" and compares it with the token.
        while (n >= 1) {
            storeField(session, i, field);
            rest = rest.mid(field.size() + 1);
            n = colonOffset(rest);
            if (n > 0) {
                field = rest.left(n);
            } else if (isAccessToken(rest)) {
                result = true;
                session.gstrAccessToken = rest;
            } else {
                // Reached also when a field is empty ("a::b"), since the rest then begins with a
                // colon. A throw in any field leaves result false, because it is only set after
                // the last field.
                result = false;
            }
            ++i;
        }
    });
    return result;
}

bool ConnectDatabase(Session &session)
{
    bool missing = false;
    // Any other failure is shown once, in the driver's own words, by the error
    // report, which also logs it with its number.
    const bool connected = trap(QStringLiteral("BudgettingMain"), QStringLiteral("ConnectDatabase"), [&] {
        try {
            openConnection(session);
        } catch (const DataSourceNotFound &) {
            missing = true;
        }
    });
    if (connected && !missing)
        return true;
    if (missing)
        msgBox(missingDataSourceText(session), MsgButtons::OK, MsgIcon::Information, session.gstrMsgTitle);
    // Nothing can work without the database, and the error path needs it too.
    endProcess();
    return false;
}

}
