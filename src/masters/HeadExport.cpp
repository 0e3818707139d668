/*
 * Exports a company's heads of one kind to CSV or to a workbook, and write chooses between them by
 * the path's ending. Both writers put the title row and the header first. They then take rows from
 * readRows, which walks one query and hands each line's row, built by rowOf, to a callback,
 * counting heads as the id changes. The CSV side writes through a QSaveFile and guards each field;
 * the workbook's rows go in as they are. A failure in either writer is raised as an AppError by
 * raiseFileError.
 */
#include "HeadExport.h"

#include "HeadFileFormat.h"

#include "base/AppError.h"
#include "data/CsvFormulaGuard.h"
#include "data/CsvWriter.h"
#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "data/TextWorkbook.h"
#include "platform/UserFile.h"

#include <QSaveFile>

namespace {

// The fields of the export query, in its order.
enum Field { Id, Code, Head, Currency, Detail, Department, Account, DepartmentName };

// A line's row: the head's fields, and the line's kind and names (none for a head without lines).
QStringList rowOf(Recordset &lines)
{
    // A null detail is the left join's row of a head without links: only the head's three fields,
    // then empty ones.
    QStringList row{lines.text(Code).trimmed(), lines.text(Head).trimmed(), lines.text(Currency).trimmed(), {}, {}, {}};
    if (lines.field(Detail).isNull())
        return row;
    // A link with no department marks an account-wise line, whose department column stays empty.
    const bool accountwise = lines.field(Department).isNull();
    row[HeadFileFormat::LineKind] = accountwise ? HeadFileFormat::accountwise() : HeadFileFormat::departmentwise();
    row[HeadFileFormat::Account] = lines.text(Account).trimmed();
    if (!accountwise)
        row[HeadFileFormat::Department] = lines.text(DepartmentName).trimmed();
    return row;
}

}

HeadExport::HeadExport(Connection &connection, const HeadKind &kind, qint16 companyId)
    : m_connection(connection)
    , m_kind(kind)
    , m_companyId(companyId)
{
}

int HeadExport::write(const QString &path)
{
    UserFile::refuseLink(path, QStringLiteral("file"), QStringLiteral("Budgeting"));
    return isWorkbook(path) ? writeWorkbook(path) : writeCsv(path);
}

QString HeadExport::written(int heads, const QString &path) const
{
    return QString::number(heads) + u' ' + m_kind.word.toLower()
        + (heads == 1 ? QStringLiteral(" head was written to ") : QStringLiteral(" heads were written to ")) + path;
}

bool HeadExport::isWorkbook(const QString &path)
{
    // The ending is matched in any case: "heads.XLSX" goes to the workbook, "heads.csv" to CSV.
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

// The byte-order mark tells a spreadsheet that the text is UTF-8.
int HeadExport::writeCsv(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        raiseFileError(path, file.errorString());
    file.write("\xEF\xBB\xBF");
    // The note in the title row tells an import that the rows below carry the guard and must be
    // unguarded.
    file.write(CsvWriter::record({HeadFileFormat::title(m_kind), HeadFileFormat::guardNote()}));
    file.write(CsvWriter::record(HeadFileFormat::header()));
    // Only CSV rows are guarded; the workbook's rows are added as they stand, and its title row
    // has no note.
    const int heads = readRows([&file](const QStringList &row) { file.write(CsvWriter::record(CsvFormulaGuard::guarded(row))); });
    if (!file.commit())
        raiseFileError(path, file.errorString());
    return heads;
}

int HeadExport::writeWorkbook(const QString &path)
{
    TextWorkbook book(2);
    book.addRow({HeadFileFormat::title(m_kind)});
    book.addRow(HeadFileFormat::header());
    const int heads = readRows([&book](const QStringList &row) { book.addRow(row); });
    // An empty text from save means the workbook was written; any other text is its reason for
    // failing.
    if (const QString problem = book.save(path); !problem.isEmpty())
        raiseFileError(path, problem);
    return heads;
}

// One row per link, and one for a head without links; names as the company
// has them (an account or department that is gone leaves its name empty).
int HeadExport::readRows(const std::function<void(const QStringList &)> &row)
{
    int heads = 0;
    QString lastHead;
    // Rows arrive ordered by head id, so a head's links follow each other and each new id counts
    // one head.
    for (Recordset lines(m_connection, query(), {int(m_companyId)}); !lines.eof(); lines.moveNext()) {
        if (lines.text(Id) != lastHead) {
            lastHead = lines.text(Id);
            ++heads;
        }
        row(rowOf(lines));
    }
    return heads;
}

QString HeadExport::query() const
{
    // The second arg fills %10 and %11, the placeholders left after the first.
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

void HeadExport::raiseFileError(const QString &path, const QString &reason)
{
    throw AppError(ErrorNumber::FileNotFound, QStringLiteral("Budgeting"),
                   QStringLiteral("The file \"") + path + QStringLiteral("\" could not be written: ") + reason);
}
