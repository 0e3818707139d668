/*
 * Collects rows of text cells and writes them to one worksheet. Every cell is stored as a string
 * in the text number format, header rows in bold, with header rows frozen and each column sized by
 * its longest text. save has libxlsxwriter write a temporary file first, then copies it over the
 * destination with QSaveFile, so the old file is replaced only by a complete workbook. Its result
 * is an error string, empty on success, that reports the first failure.
 */
#include "TextWorkbook.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>

#include <xlsxwriter.h>

namespace {

// The spreadsheet's own number format "@": text.
constexpr uint8_t TextFormat = 49;

// The widest a column may be, in characters.
constexpr double MaxColumnWidth = 255;

// East Asian wide characters take two columns of text.
bool isWide(char32_t c)
{
    // Only these ranges count as two columns; everything else, combining marks included, counts as
    // one.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

double textWidth(const QString &text)
{
    double width = 0;
    // toUcs4 joins surrogate pairs, so a character at 0x20000 counts 2 once, not as two halves.
    for (const char32_t c : text.toUcs4())
        width += isWide(c) ? 2 : 1;
    return width;
}

}

TextWorkbook::TextWorkbook(int headerRows)
    : m_headerRows(headerRows)
{
}

void TextWorkbook::addRow(const QStringList &cells)
{
    m_rows.append(cells);
    // Rows may differ in length; the widest sets how many columns get a width.
    m_columns = std::max(m_columns, cells.size());
}

// The library writes to a file it names itself; the workbook takes the place
// of the old file in one step once it is whole.
QString TextWorkbook::save(const QString &path) const
{
    // The X's are replaced by a unique name; the file is removed when 'scratch' goes out of scope.
    QTemporaryFile scratch(QDir::tempPath() + QStringLiteral("/workbook-XXXXXX.xlsx"));
    if (!scratch.open())
        return scratch.errorString();
    // Closed so the library can open the name itself, while the QTemporaryFile object keeps the
    // file in place.
    scratch.close();
    if (const QString problem = writeTo(scratch.fileName()); !problem.isEmpty())
        return problem;
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return written.errorString();
    QSaveFile file(path);
    // commit puts the new file in place only when open and write have succeeded; on any failure
    // the old file stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(written.readAll()) < 0 || !file.commit())
        return file.errorString();
    return {};
}

QString TextWorkbook::writeTo(const QString &path) const
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return QStringLiteral("the workbook could not be made");
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *text = workbook_add_format(book);
    format_set_num_format_index(text, TextFormat);
    lxw_format *header = workbook_add_format(book);
    format_set_num_format_index(header, TextFormat);
    format_set_bold(header);
    lxw_error error = LXW_NO_ERROR;
    // Writing stops at the first error, but the book is still closed below so its memory is freed.
    for (qsizetype row = 0; row < m_rows.size() && error == LXW_NO_ERROR; ++row) {
        const QStringList &cells = m_rows.at(row);
        for (qsizetype column = 0; column < cells.size() && error == LXW_NO_ERROR; ++column) {
            error = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                           cells.at(column).toUtf8().constData(), row < m_headerRows ? header : text);
        }
    }
    for (qsizetype column = 0; column < m_columns && error == LXW_NO_ERROR; ++column)
        error = worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), columnWidth(column), text);
    worksheet_freeze_panes(sheet, lxw_row_t(m_headerRows), 0);
    const lxw_error closed = workbook_close(book);
    // The first error is reported ahead of any error from closing.
    if (error == LXW_NO_ERROR)
        error = closed;
    return error == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(error));
}

// The longest text of the column, and a character's room for the cell's margins.
double TextWorkbook::columnWidth(qsizetype column) const
{
    double width = 0;
    for (const QStringList &cells : m_rows) {
        if (column < cells.size())
            width = std::max(width, textWidth(cells.at(column)));
    }
    // A longest text of "Total" gives 5 + 1 = 6; nothing exceeds 255.
    return std::min(width + 1, MaxColumnWidth);
}
