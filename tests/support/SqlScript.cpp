/*
 * Splits a script into statements and runs them on a connection, inside one transaction of its own
 * unless the caller already holds one.
 */
#include "SqlScript.h"

#include "base/AppError.h"
#include "data/Connection.h"

#include <QFile>

namespace SqlScript {

QStringList statementsOf(const QString &text)
{
    QStringList statements;
    QString current;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += line + u'\n';
        // A statement ends only where a non-blank line ends with ';', so a ';' inside a line, or
        // one followed by a comment on the same line, does not end it; the final ';' is chopped.
        if (trimmed.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            statements.append(current);
            current.clear();
        }
    }
    // A tail without a closing ';' still becomes the last statement.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

void run(Connection &connection, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(53, path, QStringLiteral("cannot read %1").arg(path));
    const bool ownTransaction = !connection.inTransaction();
    if (ownTransaction)
        connection.beginTrans();
    for (const QString &statement : statementsOf(QString::fromUtf8(file.readAll())))
        connection.execute(statement);
    if (ownTransaction)
        connection.commitTrans();
}

}
