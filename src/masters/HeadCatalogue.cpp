#include "HeadCatalogue.h"

#include "data/HeadKind.h"
#include "data/Recordset.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

HeadCatalogue::HeadCatalogue(Connection &connection, const HeadKind &kind, qint16 companyId,
                             const QList<CodeAndHead> &fileHeads)
    : m_kind(kind)
{
    const QVariantList company{int(companyId)};
    readNames(connection, m_accounts,
              QStringLiteral("select ac.accountdesc, ac.AccountID from aaccountmaster ac, agroupmaster ag, asettings s "
                             "where ac.groupid=ag.groupid and (ag.accounttype='I' or ag.accounttype='E') "
                             "and ac.companyid=s.companyid and ac.CompanyID=?"),
              company);
    readNames(connection, m_departments,
              QStringLiteral("select DepartmentName, DepartmentID from adepartmentmaster where CompanyID=?"), company);
    readNames(connection, m_currencies, QStringLiteral("select Currencyname, currencyid from acurrencymaster"));
    readHeld(connection, kind, companyId, fileHeads);
}

void HeadCatalogue::readNames(Connection &connection, QMultiHash<QString, double> &names, const QString &sql,
                              const QVariantList &parameters)
{
    for (Recordset rows(connection, sql, parameters); !rows.eof(); rows.moveNext())
        names.insert(key(rows.text(0)), rows.field(1).toDouble());
}

namespace {

// The file's texts in the order they first appear, each once, as the clash check binds them.
QStringList distinctClashValues(const HeadKind &kind, const QList<HeadCatalogue::CodeAndHead> &fileHeads, bool codes)
{
    QStringList values;
    QSet<QString> seen;
    for (const HeadCatalogue::CodeAndHead &named : fileHeads) {
        const QString value = kind.clashValue(codes ? named.first : named.second);
        if (!seen.contains(value)) {
            seen.insert(value);
            values.append(value);
        }
    }
    return values;
}

// A text with its letter case, its accents and the forms of its letters put
// aside. Texts that a server's collation takes for one mostly share it: they
// are compared with each other in one statement.
QString twinGroupKey(const QString &text)
{
    QString key;
    for (const QChar character : text.normalized(QString::NormalizationForm_KD)) {
        if (!character.isMark())
            key.append(character);
    }
    return key.toCaseFolded();
}

// The texts in the order of their group keys, cut into lists of about
// HeadsPerStatement that keep a group whole up to MostTwinsPerStatement.
QList<QStringList> twinChunks(const QStringList &texts)
{
    QList<QPair<QString, qsizetype>> keyed;
    keyed.reserve(texts.size());
    for (qsizetype index = 0; index < texts.size(); ++index)
        keyed.append({twinGroupKey(texts.at(index)), index});
    std::sort(keyed.begin(), keyed.end());
    QList<QStringList> chunks;
    QStringList chunk;
    for (qsizetype index = 0; index < keyed.size(); ++index) {
        const bool groupGoesOn = index > 0 && keyed.at(index).first == keyed.at(index - 1).first;
        if (chunk.size() == HeadCatalogue::MostTwinsPerStatement
            || (chunk.size() >= HeadCatalogue::HeadsPerStatement && !groupGoesOn)) {
            chunks.append(chunk);
            chunk.clear();
        }
        chunk.append(texts.at(keyed.at(index).second));
    }
    if (!chunk.isEmpty())
        chunks.append(chunk);
    return chunks;
}

// One statement's question: its text and the values it binds.
struct HeldQuestion
{
    QString sql;
    QVariantList values;
};

// Which of the company's heads have one of a chunk of the file's codes and
// heads, and for each which code and which head of the chunk it has: a row
// (0, code's index, head's index, -1) each. Every value is bound and compared
// with the column itself, so that the column's collation decides, as in the
// save's check (a value of a derived table would carry the connection's
// collation, which some servers refuse to compare with the column's). A head
// of the company that has several texts of the chunk, which differ only where
// the server's collation does not tell them apart, names the first of them.
HeldQuestion heldQuestion(const HeadKind &kind, qint16 companyId, const QStringList &codes, const QStringList &heads)
{
    QStringList columns;
    QStringList conditions;
    QVariantList chainValues;
    QVariantList conditionValues;
    for (const auto &[column, chunk] : {std::pair{&kind.codeColumn, &codes}, std::pair{&kind.headColumn, &heads}}) {
        if (chunk->isEmpty()) {
            columns.append(QStringLiteral("-1"));
            continue;
        }
        QString chain = QStringLiteral("case");
        for (qsizetype index = 0; index < chunk->size(); ++index)
            chain += QStringLiteral(" when ") + *column + QStringLiteral("=? then ") + QString::number(index);
        columns.append(chain + QStringLiteral(" else -1 end"));
        conditions.append(*column + QStringLiteral(" in (") + QStringList(chunk->size(), QStringLiteral("?")).join(u',')
                          + u')');
        for (const QString &value : *chunk) {
            chainValues.append(value);
            conditionValues.append(value);
        }
    }
    return {QStringLiteral("select 0, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(", -1 from ") + kind.table
                + QStringLiteral(" where CompanyID=? and (") + conditions.join(QStringLiteral(" or ")) + u')',
            chainValues + QVariantList{int(companyId)} + conditionValues};
}

// Which texts of a chunk of the file's codes, and of a chunk of its heads, the
// server takes for one: a row (1, index, index of the first code equal to that
// code, the same for the head) for each. The texts are the rows of a union
// whose first branch is the columns themselves, with no row of the table, so
// that each server gives the union's columns the columns' type and collation
// (PostgreSQL types the bound values as the column, MariaDB's collations
// follow the column's, SQLite's columns of a subquery take the collation of
// its first branch); each is then compared with the bound texts.
HeldQuestion twinQuestion(const HeadKind &kind, const QStringList &codes, const QStringList &heads)
{
    const qsizetype rows = std::max(codes.size(), heads.size());
    QStringList columns;
    QVariantList chainValues;
    for (const auto &[name, chunk] : {std::pair{QStringLiteral("twincode"), &codes}, std::pair{QStringLiteral("twinhead"), &heads}}) {
        if (chunk->size() < 2) {
            columns.append(QStringLiteral("-1"));
            continue;
        }
        QString chain = QStringLiteral("case");
        for (qsizetype index = 0; index < chunk->size(); ++index) {
            chain += QStringLiteral(" when twins.") + name + QStringLiteral("=? then ") + QString::number(index);
            chainValues.append(chunk->at(index));
        }
        columns.append(chain + QStringLiteral(" else -1 end"));
    }
    QString sql = QStringLiteral("select 1, twins.twinrow, ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(" from (select ") + kind.codeColumn + QStringLiteral(" as twincode, ") + kind.headColumn
        + QStringLiteral(" as twinhead, -1 as twinrow from ") + kind.table + QStringLiteral(" where 1=0");
    QVariantList rowValues;
    for (qsizetype index = 0; index < rows; ++index) {
        sql += QStringLiteral(" union all select ?, ?, ") + QString::number(index);
        rowValues.append(codes.value(index));
        rowValues.append(heads.value(index));
    }
    return {sql + QStringLiteral(") twins"), chainValues + rowValues};
}

// Each text of a chunk that the server takes for another of it, to the first of them.
void addTwins(QHash<QString, QString> &twins, const QStringList &chunk, qsizetype index, int first)
{
    if (index < chunk.size() && first >= 0 && first < chunk.size() && first != index)
        twins.insert(chunk.at(index), chunk.at(first));
}

}

// One statement for each chunk of the file's codes and heads (see
// heldQuestion), and for each chunk of those that may be one text to the
// server (see twinQuestion), the two asked together where both are.
void HeadCatalogue::readHeld(Connection &connection, const HeadKind &kind, qint16 companyId,
                             const QList<CodeAndHead> &fileHeads)
{
    const QStringList codes = distinctClashValues(kind, fileHeads, true);
    const QStringList heads = distinctClashValues(kind, fileHeads, false);
    const QList<QStringList> codeTwins = twinChunks(codes);
    const QList<QStringList> headTwins = twinChunks(heads);
    QList<HeldQuestion> heldQuestions;
    for (qsizetype first = 0; first < std::max(codes.size(), heads.size()); first += HeadsPerStatement)
        heldQuestions.append(heldQuestion(kind, companyId, codes.mid(first, HeadsPerStatement),
                                          heads.mid(first, HeadsPerStatement)));
    // The chunks with texts to compare.
    QList<qsizetype> twinChunkIndexes;
    for (qsizetype index = 0; index < std::max(codeTwins.size(), headTwins.size()); ++index) {
        if (codeTwins.value(index).size() > 1 || headTwins.value(index).size() > 1)
            twinChunkIndexes.append(index);
    }
    for (qsizetype statement = 0; statement < std::max(heldQuestions.size(), twinChunkIndexes.size()); ++statement) {
        QStringList parts;
        QVariantList values;
        if (statement < heldQuestions.size()) {
            parts.append(heldQuestions.at(statement).sql);
            values += heldQuestions.at(statement).values;
        }
        const qsizetype twinChunk = twinChunkIndexes.value(statement, -1);
        const QStringList chunkCodes = twinChunk >= 0 ? codeTwins.value(twinChunk) : QStringList();
        const QStringList chunkHeads = twinChunk >= 0 ? headTwins.value(twinChunk) : QStringList();
        if (twinChunk >= 0) {
            const HeldQuestion twins = twinQuestion(kind, chunkCodes, chunkHeads);
            parts.append(twins.sql);
            values += twins.values;
        }
        const qsizetype first = statement * HeadsPerStatement;
        for (Recordset held(connection, parts.join(QStringLiteral(" union all ")), values); !held.eof();
             held.moveNext()) {
            if (held.field(0).toInt() == 1) {
                const qsizetype index = held.field(1).toInt();
                addTwins(m_codeTwins, chunkCodes, index, held.field(2).toInt());
                addTwins(m_headTwins, chunkHeads, index, held.field(3).toInt());
                continue;
            }
            const qsizetype code = first + held.field(1).toInt();
            const qsizetype head = first + held.field(2).toInt();
            if (code >= first && code < codes.size())
                m_codes.insert(codes.at(code));
            if (head >= first && head < heads.size())
                m_heads.insert(heads.at(head));
        }
    }
    // A text the company has stands for each of the file's texts that is one with it.
    for (const auto &[held, twins] : {std::pair{&m_codes, &m_codeTwins}, std::pair{&m_heads, &m_headTwins}}) {
        for (auto twin = twins->cbegin(); twin != twins->cend(); ++twin) {
            if (held->contains(twin.key()))
                held->insert(twin.value());
        }
    }
}

QString HeadCatalogue::twin(const QHash<QString, QString> &twins, const QString &text) const
{
    const QString value = m_kind.clashValue(text);
    return twins.value(value, value);
}
