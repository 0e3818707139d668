#pragma once

#include "HeadCatalogue.h"
#include "ImportedHead.h"

#include "data/CsvReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class Connection;
class Session;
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
    // What no file of heads goes beyond; a file that does is refused as soon
    // as the reading reaches the limit (its size before anything is read).
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
    static constexpr CsvReader::Limits Limits{64 * 1024, 1000, 1000000};

    // Into the session's company, audited with the session's user and values, as a save is.
    HeadImport(Session &session, const HeadKind &kind);

    // Told how many bytes of how many the reading has come through, now and
    // then; when it answers false the import stops and writes nothing.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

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
    bool check(HeadCatalogue::Twins twins);

    Session &m_session;
    Connection &m_connection;
    const HeadKind &m_kind;
    qint16 m_companyId;
    QList<CsvReader::Record> m_rows;
    // Whether the file's fields carry the formula guard (HeadFileFormat).
    bool m_guarded = false;
    QList<ImportedHead> m_heads;
    QStringList m_problems;
    // Every run met another user's transaction: nothing was written.
    bool m_usedUp = false;
    Progress m_progress;
};
