#pragma once

#include "ImportedHead.h"

#include "data/CsvReader.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class HeadCatalogue;
struct HeadKind;

// Checks the rows of a file of head definitions against the rules of a save
// and the company's names: every head's code and head as the editor would
// take them, not already in the company nor twice in the file (by the
// program's rule or as the server compares them); every name
// standing for exactly one of the company's currencies, income or expense
// accounts and departments; no account twice on a head's lines, and no
// account and department twice; at least one line, and no more than the
// detail numbers hold. A head's rows follow each other.
class HeadFileCheck
{
public:
    // More heads than a company ever has: the check stops at the head beyond.
    static constexpr int MaxHeads = 100000;
    // How much of a text of the file a problem quotes.
    static constexpr int QuotedLength = 60;

    HeadFileCheck(const HeadKind &kind, const HeadCatalogue &catalogue);

    // The code and head of each row after the header that has its fields, for the catalogue to ask about.
    static QList<QPair<QString, QString>> codesAndHeads(const QList<CsvReader::Record> &rows);

    // The rows after the header.
    void check(const QList<CsvReader::Record> &rows);

    const QList<ImportedHead> &heads() const { return m_heads; }
    // Each problem as "line n: …", in the order of the lines.
    QStringList problems() const;

private:
    bool readRow(const CsvReader::Record &row);
    bool beginHead(int line, const QStringList &fields);
    void checkSameHead(int line, const QStringList &fields);
    void readLine(int line, const QStringList &fields);
    void addAccountwise(int line, double account);
    void addDepartmentwise(int line, double account, double department);
    void checkLineCount();
    std::optional<double> resolve(int line, const QList<double> &ids, const QString &name, const QString &what);
    void problem(int line, const QString &text);

    const HeadKind &m_kind;
    const HeadCatalogue &m_catalogue;
    QList<ImportedHead> m_heads;
    QList<QPair<int, QString>> m_problems;
    // The line each code and head of the file first stands on.
    QHash<QString, int> m_codeLines;
    QHash<QString, int> m_headLines;
    // ...and as the server compares them (see HeadCatalogue::codeTwin).
    QHash<QString, int> m_codeTwinLines;
    QHash<QString, int> m_headTwinLines;
    // The head being read: its first row's fields, and the line of each of its
    // accounts, account-wise accounts and account-and-department pairs.
    QStringList m_headRow;
    QHash<double, int> m_accountLines;
    QHash<double, int> m_accountwiseLines;
    QHash<QPair<double, double>, int> m_pairLines;
    // How many of its rows name a line, sound or not.
    int m_lineRows = 0;
};
