#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class Connection;
struct HeadKind;

// Writes every head of one kind of a company, with its lines, to a file of
// head definitions (HeadFileFormat), in the order of their ids and details:
// a workbook when the file's name ends in ".xlsx", else a CSV file in UTF-8
// with a byte-order mark, every field guarded against being read as a formula.
class HeadExport
{
public:
    HeadExport(Connection &connection, const HeadKind &kind, qint16 companyId);

    // The number of heads written. The file is replaced only when all of it
    // was written; a failure is raised.
    int write(const QString &path);
    // What the user is told of the heads written.
    QString written(int heads, const QString &path) const;

    static bool isWorkbook(const QString &path);

private:
    int writeCsv(const QString &path);
    int writeWorkbook(const QString &path);
    // Hands each row of a line to 'row'; the number of heads read.
    int readRows(const std::function<void(const QStringList &)> &row);
    QString query() const;
    [[noreturn]] static void raiseFileError(const QString &path, const QString &reason);

    Connection &m_connection;
    const HeadKind &m_kind;
    qint16 m_companyId;
};
