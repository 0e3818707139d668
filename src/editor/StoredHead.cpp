/*
 * Converts a stored head between the database's rows and the text form the editor compares. read
 * takes the head row and its link rows from one statement, and every id passes through idText, so
 * the same number always gives the same text and two StoredHead values can be compared with ==.
 * lines and linksOf translate between the links' "account:department" texts and HeadLines, where
 * an empty department part marks an account-wise line.
 */
#include "StoredHead.h"

#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"

#include <QLocale>

namespace {

// Empty text is no number at all; any other text gives its leading number as TextConversion reads
// it.
std::optional<double> numberOrNone(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return TextConversion::leadingNumber(text);
}

}

HeadLines StoredHead::lines() const
{
    HeadLines lines;
    for (const QString &link : links) {
        // section(u':', 1) takes everything after the first colon, so "12:" gives an empty
        // department and an account-wise line, and "12:3" gives the department-wise line {12, 3}.
        const double account = TextConversion::leadingNumber(link.section(u':', 0, 0));
        const std::optional<double> department = numberOrNone(link.section(u':', 1));
        if (department)
            lines.departmentwise.append({account, *department});
        else
            lines.accountwise.append(account);
    }
    return lines;
}

QString StoredHead::linkOf(double accountId, std::optional<double> departmentId)
{
    return idText(accountId) + u':' + (departmentId ? idText(*departmentId) : QString());
}

QStringList StoredHead::linksOf(const HeadLines &lines)
{
    QStringList links;
    // Account-wise links come first, then department-wise ones, each group in the order HeadLines
    // holds it.
    for (const double account : lines.accountwise)
        links << linkOf(account, std::nullopt);
    for (const HeadLines::DepartmentLine &line : lines.departmentwise)
        links << linkOf(line.accountId, line.departmentId);
    return links;
}

QString StoredHead::idText(double id)
{
    // This is the shortest text that reads back to the same double: 12.0 gives "12" and 3.5 gives
    // "3.5".
    return QString::number(id, 'g', QLocale::FloatingPointShortest);
}

// One read: the head's row first, then its links in detail order. The first
// row of the head counts, as a read of the head alone would take it.
std::optional<StoredHead> StoredHead::read(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 id)
{
    Recordset rows(connection, kind.readStatement(), {int(companyId), id, int(companyId), id});
    // Column 0 is 0 on the head's own row, so a first row with any other value means the head is
    // not there.
    if (rows.eof() || TextConversion::leadingNumber(rows.text(0)) != 0)
        return std::nullopt;
    const std::optional<double> currency = numberOrNone(rows.text(3));
    StoredHead stored{.id = id,
                      .code = rows.text(1),
                      .head = rows.text(2),
                      .currencyId = currency ? idText(*currency) : QString(),
                      .links = {}};
    for (rows.moveNext(); !rows.eof(); rows.moveNext()) {
        if (TextConversion::leadingNumber(rows.text(0)) != 0)
            stored.links << linkOf(TextConversion::leadingNumber(rows.text(4)), numberOrNone(rows.text(5)));
    }
    return stored;
}

int StoredHead::linkCount(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 id)
{
    Recordset count(connection, kind.linkCountStatement(), {int(companyId), id});
    // The count statement's column 0 on its first row, cut to int.
    return int(TextConversion::leadingNumber(count.text(0)));
}
