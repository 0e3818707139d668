#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads back the first sheet of a workbook (.xlsx) through the unzip tool:
// the text of every cell, and what a spreadsheet makes of each cell.
class WorkbookReader
{
public:
    struct Cell
    {
        QString text;
        bool sharedText = false;   // a text cell: a shared string, neither a number nor a formula
        bool bold = false;
        bool textFormat = false;   // the number format "@": what is typed into the cell stays text
    };

    explicit WorkbookReader(const QString &path);

    // Why the workbook could not be read; empty when it was.
    const QString &error() const { return m_error; }
    // The cells by row, each row up to its last cell; a cell the sheet leaves out is empty.
    const QList<QList<Cell>> &rows() const { return m_rows; }
    QList<QStringList> texts() const;
    // The rows that stay in view when the sheet scrolls.
    int frozenRows() const { return m_frozenRows; }
    // The width the sheet gives each column (1-based), in characters.
    const QMap<int, double> &columnWidths() const { return m_columnWidths; }
    // The number format of each column's cells ("@" for text).
    const QMap<int, bool> &columnTextFormat() const { return m_columnTextFormat; }

private:
    QByteArray member(const QString &path, const QString &name);
    void readSharedStrings(const QByteArray &xml);
    void readStyles(const QByteArray &xml);
    void readSheet(const QByteArray &xml);

    QString m_error;
    QStringList m_sharedStrings;
    // Per cell style: bold, text format.
    QList<QPair<bool, bool>> m_styles;
    QList<QList<Cell>> m_rows;
    int m_frozenRows = 0;
    QMap<int, double> m_columnWidths;
    QMap<int, bool> m_columnTextFormat;
};
