#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A workbook (.xlsx) of one sheet whose every cell is text, written with
// libxlsxwriter: a spreadsheet shows each cell exactly as given and reads none
// as a number, a date or a formula, and the cells' text format keeps what a
// user types into them text too. The first rows, the header, are bold and stay
// in view when the sheet scrolls; each column is as wide as its longest text.
class TextWorkbook
{
public:
    explicit TextWorkbook(int headerRows);

    void addRow(const QStringList &cells);
    // Replaces the file only when all of it was written. Why it could not be
    // written, or empty when it was.
    QString save(const QString &path) const;

private:
    QString writeTo(const QString &path) const;
    double columnWidth(qsizetype column) const;

    int m_headerRows;
    QList<QStringList> m_rows;
    qsizetype m_columns = 0;
};
