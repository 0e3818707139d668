/*
 * Writes a company's heads of one kind as CSV. write opens a QSaveFile, puts the header row, then
 * walks one query's rows; rowOf turns each into a file row, and each change of head id counts one
 * head. The file appears at the path only when commit succeeds. A failed open or commit becomes an
 * AppError through raiseFileError, and written turns the count into the user's message.
 */
#include "HeadCsvExport.h"

#include "HeadCsvFormat.h"

#include "data/AppError.h"
#include "data/CsvWriter.h"
#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "platform/UserFile.h"

#include <QSaveFile>

namespace {

// The fields of the export query, in its order.
enum Field { Id, Code, Head, Currency, Detail, Department, Account, DepartmentName };

}

HeadCsvExport::HeadCsvExport(Connection &connection, const HeadKind &kind, qint16 companyId)
    : m_connection(connection)
    , m_kind(kind)
    , m_companyId(companyId)
{
}

int HeadCsvExport::write(const QString &path)
{
    UserFile::refuseLink(path, QStringLiteral("file"), QStringLiteral("Budgeting"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        raiseFileError(file);
    file.write(CsvWriter::record(HeadCsvFormat::header()));
    int heads = 0;
    QString lastHead;
    // The query orders by head id, so a head's rows come together and each change of id is one
    // more head: ids 5, 5, 7 count 2 heads.
    for (Recordset lines(m_connection, query(), {int(m_companyId)}); !lines.eof(); lines.moveNext()) {
        if (lines.text(Id) != lastHead) {
            lastHead = lines.text(Id);
            ++heads;
        }
        file.write(CsvWriter::record(rowOf(lines)));
    }
    // Until commit the text goes to a temporary file, so a throw before it leaves any file already
    // at the path as it was.
    if (!file.commit())
        raiseFileError(file);
    return heads;
}

QString HeadCsvExport::written(int heads, const QString &path) const
{
    // For 1 head the text says "head was written to"; for 3 it says "heads were written to".
    return QString::number(heads) + u' ' + m_kind.word.toLower()
        + (heads == 1 ? QStringLiteral(" head was written to ") : QStringLiteral(" heads were written to ")) + path;
}

// One row per link, and one for a head without links; names as the company
// has them (an account or department that is gone leaves its name empty).
QString HeadCsvExport::query() const
{
    // The second arg fills %10 and %11, the placeholders the first leaves. The left joins keep a
    // head without links, whose link fields come back null.
    return QStringLiteral("select m.%1, m.%2, m.%3, c.Currencyname, l.%4, l.%5, a.accountdesc, d.DepartmentName "
                          "from %6 m "
                          "left join acurrencymaster c on c.currencyid = m.%7 "
                          "left join %8 l on l.%9 = m.CompanyID and l.%10 = m.%1 "
                          "left join aaccountmaster a on a.CompanyID = m.CompanyID and a.AccountID = l.%11 "
                          "left join adepartmentmaster d on d.CompanyID = m.CompanyID and d.DepartmentID = l.%5 "
                          "where m.CompanyID = ? order by m.%1, l.%4")
        .arg(m_kind.idColumn, m_kind.codeColumn, m_kind.headColumn, m_kind.linkDetailColumn,
             m_kind.linkDepartmentColumn, m_kind.table, m_kind.currencyColumn, m_kind.linkTable,
             m_kind.linkCompanyColumn)
        .arg(m_kind.linkHeadColumn, m_kind.linkAccountColumn);
}

QStringList HeadCsvExport::rowOf(Recordset &lines)
{
    QStringList row{lines.text(Code).trimmed(), lines.text(Head).trimmed(), lines.text(Currency).trimmed(), {}, {}, {}};
    // A null detail is the left join's row of a head without links: it gets code, head and
    // currency, then three empty fields.
    if (lines.field(Detail).isNull())
        return row;
    // A link without a department is account-wise. A link with a department is department-wise and
    // also carries that department's name.
    const bool accountwise = lines.field(Department).isNull();
    row[HeadCsvFormat::LineKind] = accountwise ? HeadCsvFormat::accountwise() : HeadCsvFormat::departmentwise();
    row[HeadCsvFormat::Account] = lines.text(Account).trimmed();
    if (!accountwise)
        row[HeadCsvFormat::Department] = lines.text(DepartmentName).trimmed();
    return row;
}

void HeadCsvExport::raiseFileError(const QSaveFile &file)
{
    throw AppError(ErrorNumber::FileNotFound, QStringLiteral("Budgeting"),
                   QStringLiteral("The file \"") + file.fileName() + QStringLiteral("\" could not be written: ")
                       + file.errorString());
}
