#include "TrackError.h"

#include "Connection.h"
#include "ICommonDb.h"
#include "IErrorDetails.h"
#include "ProgIds.h"
#include "base/TextConversion.h"
#include "base/ComponentRegistry.h"

qint32 lastFiveDigits(qint32 number)
{
    const QString text = QString::number(number);
    return text.size() <= 5 ? number : text.right(5).toInt();
}

namespace {

// The user's login name; empty when it cannot be read (no connection, no row).
// A lost connection is left for the user's next command to open again: the
// report of the failed command must not wait for the server a second time,
// nor for another user's lock that the command may have given up on.
QString userNameOf(qint32 userId, Connection *connection)
{
    if (!connection || connection->isLost())
        return {};
    try {
        const Connection::NoLockWait noWait(*connection);
        std::unique_ptr<ICommonDb> commonDb = createComponent<ICommonDb>(ProgId::CommonDb);
        commonDb->setAdocon(connection);
        commonDb->setStrTablename(QStringLiteral("aUSERS"));
        return TextConversion::textOf(
            commonDb->fnreturnfield(QStringLiteral("username"), QStringLiteral("userid = ?"), {userId}));
    } catch (const std::exception &) {
        return {};
    }
}

}

void TrackError(const QString &windowName, qint32 userId, const QString &routineName, qint32 &number,
                const QString &source, const QString &description, const QString &newEditFlag, bool flag,
                Connection *connection, const QString &statement)
{
    std::unique_ptr<IErrorDetails> details = createComponent<IErrorDetails>(ProgId::ErrorDetails);
    number = lastFiveDigits(number);
    QString window = windowName;
    QString user = userNameOf(userId, connection);
    QString routine = routineName;
    QString errorSource = source;
    QString errorDescription = description;
    QString editFlag = newEditFlag;
    details->setStatement(statement);
    details->ErrorTrack(window, user, routine, number, errorSource, errorDescription, editFlag, flag);
}
