#include "HeadCatalogue.h"

#include "data/HeadKind.h"
#include "data/Recordset.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <tuple>

HeadCatalogue::HeadCatalogue(Connection &connection, const HeadKind &kind, qint16 companyId,
                             const QList<CodeAndHead> &fileHeads, Twins twins)
    : m_kind(kind)
{
    const QVariantList company{int(companyId)};
    readNames(connection, m_accounts,
              QStringLiteral("select ac.accountdesc, ac.AccountID from aaccountmaster ac, agroupmaster ag, asettings s "
                             "where ac.groupid=ag.groupid and ")
                  + HeadKind::incomeOrExpense(QStringLiteral("ag"))
                  + QStringLiteral(" and ac.companyid=s.companyid and ac.CompanyID=?"),
              company);
    readNames(connection, m_departments,
              QStringLiteral("select DepartmentName, DepartmentID from adepartmentmaster where CompanyID=?"), company);
    readNames(connection, m_currencies, QStringLiteral("select Currencyname, currencyid from acurrencymaster"));
    readHeld(connection, kind, companyId, fileHeads, twins);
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

// A text with its letter case, its accents, the forms of its letters and
// all but its letters and digits put aside, and a few letters written out as
// collations compare them. Texts that a server's collation takes for one
// mostly share it: they are compared with each other in one statement.
QString twinGroupKey(const QString &text)
{
    QString key;
    for (const QChar character : text.normalized(QString::NormalizationForm_KD)) {
        if (character.isLetterOrNumber())
            key.append(character);
    }
    key = key.toCaseFolded();
    for (const auto &[letter, written] : {std::pair{u'\u00df', "ss"}, std::pair{u'\u00e6', "ae"}, std::pair{u'\u0153', "oe"},
                                          std::pair{u'\u00f8', "o"}, std::pair{u'\u0111', "d"}, std::pair{u'\u0142', "l"},
                                          std::pair{u'\u00fe', "th"}, std::pair{u'\u00f0', "d"}})
        key.replace(QChar(letter), QLatin1String(written));
    return key;
}

// The texts' indexes in the order of their group keys, cut into lists of
// about HeadsPerStatement that keep a group whole up to MostTwinsPerStatement.
QList<QList<qsizetype>> twinChunks(const QStringList &texts)
{
    QList<QPair<QString, qsizetype>> keyed;
    keyed.reserve(texts.size());
    for (qsizetype index = 0; index < texts.size(); ++index)
        keyed.append({twinGroupKey(texts.at(index)), index});
    std::sort(keyed.begin(), keyed.end());
    QList<QList<qsizetype>> chunks;
    QList<qsizetype> chunk;
    for (qsizetype index = 0; index < keyed.size(); ++index) {
        const bool groupGoesOn = index > 0 && keyed.at(index).first == keyed.at(index - 1).first;
        if (chunk.size() == HeadCatalogue::MostTwinsPerStatement
            || (chunk.size() >= HeadCatalogue::HeadsPerStatement && !groupGoesOn)) {
            chunks.append(chunk);
            chunk.clear();
        }
        chunk.append(keyed.at(index).second);
    }
    if (!chunk.isEmpty())
        chunks.append(chunk);
    return chunks;
}

// Every two chunks of HeadsPerStatement of the texts' indexes, in the order of the file, as one list.
QList<QList<qsizetype>> everyTwoChunks(qsizetype texts)
{
    QList<QList<qsizetype>> chunks;
    for (qsizetype first = 0; first < texts; first += HeadCatalogue::HeadsPerStatement) {
        QList<qsizetype> chunk;
        for (qsizetype index = first; index < std::min(texts, first + HeadCatalogue::HeadsPerStatement); ++index)
            chunk.append(index);
        chunks.append(chunk);
    }
    if (chunks.size() < 2)
        return chunks;
    QList<QList<qsizetype>> pairs;
    for (qsizetype one = 0; one < chunks.size(); ++one) {
        for (qsizetype other = one + 1; other < chunks.size(); ++other)
            pairs.append(chunks.at(one) + chunks.at(other));
    }
    return pairs;
}

// The texts of the indexes.
QStringList textsAt(const QStringList &texts, const QList<qsizetype> &indexes)
{
    QStringList chunk;
    for (const qsizetype index : indexes)
        chunk.append(texts.at(index));
    return chunk;
}

// The groups of texts that are one to the server, by their indexes: each
// text stands for the first of its group.
class TwinGroups
{
public:
    explicit TwinGroups(qsizetype texts)
    {
        for (qsizetype index = 0; index < texts; ++index)
            m_parent.append(index);
    }

    qsizetype first(qsizetype index)
    {
        while (m_parent.at(index) != index) {
            m_parent[index] = m_parent.at(m_parent.at(index));
            index = m_parent.at(index);
        }
        return index;
    }

    void join(qsizetype one, qsizetype other)
    {
        const qsizetype a = first(one);
        const qsizetype b = first(other);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

    // Each text of a group of more than one, to the first text of its group.
    QHash<QString, QString> twins(const QStringList &texts)
    {
        QHash<QString, QString> twins;
        for (qsizetype index = 0; index < texts.size(); ++index) {
            if (const qsizetype group = first(index); group != index) {
                twins.insert(texts.at(index), texts.at(group));
                twins.insert(texts.at(group), texts.at(group));
            }
        }
        return twins;
    }

private:
    QList<qsizetype> m_parent;
};

// One statement's question: its text and the values it binds.
struct HeldQuestion
{
    QString sql;
    QVariantList values;
};

// Which of the company's heads have one of a chunk of the file's codes and
// heads, and for each which code and which head of the chunk it has: a row
// (0, code's index, head's index) each. Every value is bound and compared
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
    return {QStringLiteral("select 0, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") + kind.table
                + QStringLiteral(" where CompanyID=? and (") + conditions.join(QStringLiteral(" or ")) + u')',
            chainValues + QVariantList{int(companyId)} + conditionValues};
}

// Which texts of a chunk of the file's codes, and of a chunk of its heads, the
// server takes for one. The texts are the rows of a union whose first branch
// is the columns themselves, with no row of the table, and whose second is a
// list of values whose first row is the columns again (a null each): each
// server gives the texts the columns' type and collation (SQLite's columns of
// a subquery take the collation of its first branch, PostgreSQL types a list
// of values by its typed row, MariaDB's collations follow the column's). The
// union is named by the statement's "with", and its rows are compared with
// each other: a row (1, index, index of the first code equal to it) for each
// code equal to one before it, and (2, …) for each head. (A branch of the
// union for each text costs PostgreSQL a millisecond of planning a branch;
// comparing each row with the bound texts, planning them for every row.)
struct TwinQuestion
{
    QString with;
    QVariantList values;
    QStringList parts;
};

TwinQuestion twinQuestion(const HeadKind &kind, const QStringList &codes, const QStringList &heads)
{
    TwinQuestion question;
    const QString noRow = QStringLiteral(" from ") + kind.table + QStringLiteral(" where 1=0");
    question.with = QStringLiteral("with twins (twincode, twinhead, twinrow) as (select ") + kind.codeColumn + u','
        + kind.headColumn + QStringLiteral(", -1") + noRow + QStringLiteral(" union all values ((select ")
        + kind.codeColumn + noRow + QStringLiteral("), (select ") + kind.headColumn + noRow + QStringLiteral("), -1)");
    for (qsizetype index = 0; index < std::max(codes.size(), heads.size()); ++index) {
        question.with += QStringLiteral(", (?, ?, ") + QString::number(index) + u')';
        question.values.append(codes.value(index));
        question.values.append(heads.value(index));
    }
    question.with += QStringLiteral(") ");
    for (const auto &[part, column, chunk] : {std::tuple{1, QStringLiteral("twincode"), &codes},
                                              std::tuple{2, QStringLiteral("twinhead"), &heads}}) {
        if (chunk->size() < 2)
            continue;
        question.parts.append(QStringLiteral("select ") + QString::number(part)
                              + QStringLiteral(", later.twinrow, min(earlier.twinrow) from twins later, twins earlier "
                                               "where later.")
                              + column + QStringLiteral("=earlier.") + column
                              + QStringLiteral(" and earlier.twinrow < later.twinrow and later.twinrow < ")
                              + QString::number(chunk->size()) + QStringLiteral(" group by later.twinrow"));
    }
    return question;
}

}

// One statement for each chunk of the file's codes and heads (see
// heldQuestion), and for each chunk of those that may be one text to the
// server (see twinQuestion), the two asked together where both are; taking
// every text for possibly one with any other, one for every two chunks of
// them in the order of the file.
void HeadCatalogue::readHeld(Connection &connection, const HeadKind &kind, qint16 companyId,
                             const QList<CodeAndHead> &fileHeads, Twins twins)
{
    const QStringList codes = distinctClashValues(kind, fileHeads, true);
    const QStringList heads = distinctClashValues(kind, fileHeads, false);
    const bool everyPair = twins == Twins::AnyTwoTexts && std::max(codes.size(), heads.size()) <= MostTextsComparedInPairs;
    const QList<QList<qsizetype>> codeChunks = everyPair ? everyTwoChunks(codes.size()) : twinChunks(codes);
    const QList<QList<qsizetype>> headChunks = everyPair ? everyTwoChunks(heads.size()) : twinChunks(heads);
    QList<HeldQuestion> heldQuestions;
    for (qsizetype first = 0; first < std::max(codes.size(), heads.size()); first += HeadsPerStatement)
        heldQuestions.append(heldQuestion(kind, companyId, codes.mid(first, HeadsPerStatement),
                                          heads.mid(first, HeadsPerStatement)));
    // The chunks with texts to compare.
    QList<qsizetype> twinChunkIndexes;
    for (qsizetype index = 0; index < std::max(codeChunks.size(), headChunks.size()); ++index) {
        if (codeChunks.value(index).size() > 1 || headChunks.value(index).size() > 1)
            twinChunkIndexes.append(index);
    }
    TwinGroups codeGroups(codes.size());
    TwinGroups headGroups(heads.size());
    for (qsizetype statement = 0; statement < std::max(heldQuestions.size(), twinChunkIndexes.size()); ++statement) {
        QString with;
        QStringList parts;
        QVariantList values;
        const qsizetype twinChunk = twinChunkIndexes.value(statement, -1);
        const QList<qsizetype> chunkCodes = twinChunk >= 0 ? codeChunks.value(twinChunk) : QList<qsizetype>();
        const QList<qsizetype> chunkHeads = twinChunk >= 0 ? headChunks.value(twinChunk) : QList<qsizetype>();
        if (twinChunk >= 0) {
            const TwinQuestion question = twinQuestion(kind, textsAt(codes, chunkCodes), textsAt(heads, chunkHeads));
            with = question.with;
            values += question.values;
            parts += question.parts;
        }
        if (statement < heldQuestions.size()) {
            parts.prepend(heldQuestions.at(statement).sql);
            values += heldQuestions.at(statement).values;
        }
        const qsizetype first = statement * HeadsPerStatement;
        for (Recordset held(connection, with + parts.join(QStringLiteral(" union all ")), values); !held.eof();
             held.moveNext()) {
            if (const int part = held.field(0).toInt(); part > 0) {
                const QList<qsizetype> &chunk = part == 1 ? chunkCodes : chunkHeads;
                const qsizetype later = held.field(1).toInt();
                const qsizetype earlier = held.field(2).toInt();
                if (later >= 0 && later < chunk.size() && earlier >= 0 && earlier < chunk.size())
                    (part == 1 ? codeGroups : headGroups).join(chunk.at(later), chunk.at(earlier));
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
    m_codeTwins = codeGroups.twins(codes);
    m_headTwins = headGroups.twins(heads);
    // A text the company has stands for each of the file's texts that is one with it.
    for (const auto &[held, twinTexts] : {std::pair{&m_codes, &m_codeTwins}, std::pair{&m_heads, &m_headTwins}}) {
        for (auto twin = twinTexts->cbegin(); twin != twinTexts->cend(); ++twin) {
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
