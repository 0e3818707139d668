#pragma once

#include "ImportedHead.h"

#include "data/CsvReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class Connection;
class Session;
class Transaction;
struct HeadKind;

// Reads a file of head definitions (HeadFileFormat), possibly written in
// another company, and creates its heads in this company: all of them, in one
// transaction behind the company's lock, or none when any row has a problem.
// The heads and their links go out in multi-row inserts; a kind that is
// audited records each head in the audit trail, as its save does.
class HeadImport
{
public:
    // How many problems the refusal lists; it counts them all.
    static constexpr int ProblemsListed = 20;

    // Into the session's company, audited with the session's user and values, as a save is.
    HeadImport(Session &session, const HeadKind &kind);

    // The number of heads created; 0, with problems(), when the file was
    // refused. A failure of the database or of reading the file is raised.
    int run(const QString &path);

    const QStringList &problems() const { return m_problems; }
    // What the user is told of a refused file.
    QString refusal() const;
    // What the user is told of the heads created.
    QString success(int heads) const;

private:
    bool readFile(const QString &path);
    static QString spreadsheetProblem(const QByteArray &bytes);
    bool checkTitle();
    bool checkHeader();
    static bool isHeader(const QStringList &fields);
    static QStringList trimmed(const QStringList &fields);
    bool check();
    bool insertMasters(qint32 firstId, Transaction &transaction, int retry);
    void insertLinks(qint32 firstId);
    void recordAudit();

    Session &m_session;
    Connection &m_connection;
    const HeadKind &m_kind;
    qint16 m_companyId;
    QList<CsvReader::Record> m_rows;
    // Whether the file's fields carry the formula guard (HeadFileFormat).
    bool m_guarded = false;
    QList<ImportedHead> m_heads;
    QStringList m_problems;
};
