/*
 * Builds the message texts for a save that finds the head changed by another user, using a
 * HeadMerge's loaded, own and stored versions. otherUsersChange lists the fields and lines the
 * other user changed, then the fields both users changed, then the Yes/No/Cancel choices; keepMine
 * asks about one field both changed. Field values are quoted. Currencies, accounts and departments
 * are named by single-row queries on the connection, with their ids used when no row is found.
 * Each name is a new query; no result is kept.
 */
#include "HeadChangeText.h"

#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"

namespace {

QString quotedValue(const QString &text)
{
    return u'"' + text + u'"';
}

}

HeadChangeText::HeadChangeText(Connection &connection, const HeadKind &kind, qint16 companyId)
    : m_connection(connection)
    , m_kind(kind)
    , m_companyId(companyId)
{
}

QString HeadChangeText::otherUsersChange(const HeadMerge &merge) const
{
    // The kind's word is lowercased inside running text, but fieldName uses it as it is at the
    // start of a name.
    const QString word = m_kind.word.toLower();
    const StoredHead &loaded = merge.loaded();
    const StoredHead &mine = merge.mine();
    const StoredHead &stored = merge.stored();
    QString text = QStringLiteral("Another user changed this ") + word
        + QStringLiteral(" head after you opened it; nothing was saved.\n\nThe other user changed:\n");
    for (const HeadMerge::Field field : merge.theirFields())
        text += fieldName(field) + QStringLiteral(": ") + shown(field, loaded) + QStringLiteral(" to ")
            + shown(field, stored) + u'\n';
    text += linesPart(QStringLiteral("Line added"), merge.theirAddedLinks());
    text += linesPart(QStringLiteral("Line removed"), merge.theirRemovedLinks());
    // The "You changed the same" section and the extra clause about choosing values appear only
    // when at least one field was changed by both users to different values.
    const QList<HeadMerge::Field> conflicts = merge.conflicts();
    if (!conflicts.isEmpty())
        text += QStringLiteral("\nYou changed the same:\n");
    for (const HeadMerge::Field field : conflicts)
        text += fieldName(field) + QStringLiteral(": yours is ") + shown(field, mine) + QStringLiteral(", theirs is ")
            + shown(field, stored) + u'\n';
    return text
        + QStringLiteral("\nLoad the head as it is saved now? Yes replaces what you entered here. "
                         "No saves only what you changed onto the other user's change")
        + (conflicts.isEmpty() ? QString() : QStringLiteral(", and asks which value to keep where you both changed it"))
        + QStringLiteral(". Cancel keeps your entries and saves nothing.");
}

QString HeadChangeText::keepMine(const HeadMerge &merge, HeadMerge::Field field) const
{
    const StoredHead &mine = merge.mine();
    const StoredHead &stored = merge.stored();
    const QString name = fieldName(field);
    return QStringLiteral("You and another user both changed the ") + name.toLower() + QStringLiteral(" of this ")
        + m_kind.word.toLower() + QStringLiteral(" head.\n\nYours: ") + shown(field, mine)
        + QStringLiteral("\nThe other user's: ") + shown(field, stored) + QStringLiteral("\n\nSave yours? Yes saves ")
        + shown(field, mine) + QStringLiteral("; No keeps ") + shown(field, stored) + u'.';
}

QString HeadChangeText::fieldName(HeadMerge::Field field) const
{
    switch (field) {
    case HeadMerge::Field::Code: return m_kind.word + QStringLiteral(" code");
    case HeadMerge::Field::Head: return m_kind.word + QStringLiteral(" head");
    case HeadMerge::Field::Currency: return QStringLiteral("Currency");
    }
    return {};
}

// A currency by its name; none, or one the list does not know, by what there is.
QString HeadChangeText::shown(HeadMerge::Field field, const StoredHead &head) const
{
    // Code and head are always quoted, so an empty one shows as ""; only the currency has a "none"
    // text.
    const QString value = HeadMerge::valueOf(head, field);
    if (field != HeadMerge::Field::Currency)
        return quotedValue(value);
    if (value.isEmpty())
        return QStringLiteral("none");
    // Unlike account and department names, the currency lookup is not limited to the session's
    // company.
    const QString name = nameOf(QStringLiteral("select Currencyname from acurrencymaster where Currencyid = ?"), value, false);
    return name.isEmpty() ? QStringLiteral("currency ") + value : quotedValue(name);
}

QString HeadChangeText::linesPart(const QString &what, const QStringList &links) const
{
    QString text;
    // At most NamedLines links are named. With 13 added lines and NamedLines 10, ten are named and
    // then "and 3 more lines (line added)" follows.
    for (const QString &link : links.first(std::min<qsizetype>(links.size(), NamedLines)))
        text += what + QStringLiteral(": ") + lineName(link) + u'\n';
    if (links.size() > NamedLines)
        text += QStringLiteral("and %1 more lines (%2)\n").arg(links.size() - NamedLines).arg(what.toLower());
    return text;
}

// A line as the lists show it: the account, and on a department-wise line its department.
QString HeadChangeText::lineName(const QString &link) const
{
    // The account id is the text before the first colon and the department id is everything after
    // it; a link without a colon is an account-wise line and gets no department part.
    const QString account = link.section(u':', 0, 0);
    const QString department = link.section(u':', 1);
    QString name = nameOf(QStringLiteral("select accountdesc from aaccountmaster where AccountID = ? and CompanyID = ?"),
                          account, true);
    if (name.isEmpty())
        name = QStringLiteral("account ") + account;
    if (department.isEmpty())
        return name;
    const QString departmentName = nameOf(
        QStringLiteral("select DepartmentName from adepartmentmaster where DepartmentID = ? and CompanyID = ?"),
        department, true);
    return name + QStringLiteral(", ") + (departmentName.isEmpty() ? QStringLiteral("department ") + department : departmentName);
}

// The first column of the row with that id ('?' first), of the session's company ('?' second) where it says so.
QString HeadChangeText::nameOf(const QString &sql, const QString &id, bool ofCompany) const
{
    // The id text is cut to its leading number and converted to a 32-bit integer before it is
    // bound, so the query always gets a number, not the raw text.
    QVariantList values{TextConversion::toInt32(TextConversion::leadingNumber(id))};
    if (ofCompany)
        values << int(m_companyId);
    Recordset row(m_connection, sql, values);
    // No row gives an empty name, which the callers replace with the id, such as "account 7" or
    // "currency 7".
    return row.eof() ? QString() : row.text(0);
}
