#pragma once

#include <QString>
#include <QtGlobal>

class Connection;
class QSaveFile;
class Recordset;
struct HeadKind;

// Writes every head of one kind of a company, with its lines, to a file of
// head definitions (HeadCsvFormat), in the order of their ids and details.
class HeadCsvExport
{
public:
    HeadCsvExport(Connection &connection, const HeadKind &kind, qint16 companyId);

    // The number of heads written. The file is replaced only when all of it
    // was written; a failure is raised.
    int write(const QString &path);
    // What the user is told of the heads written.
    QString written(int heads, const QString &path) const;

private:
    QString query() const;
    static QStringList rowOf(Recordset &lines);
    [[noreturn]] static void raiseFileError(const QSaveFile &file);

    Connection &m_connection;
    const HeadKind &m_kind;
    qint16 m_companyId;
};
