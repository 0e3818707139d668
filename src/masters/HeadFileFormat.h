#pragma once

#include "data/HeadKind.h"

#include <QString>
#include <QStringList>

// The file of head definitions, a CSV file or a workbook of one sheet. Its
// first row names the kind of its heads ("Budget heads" or "Target heads"),
// so that a file of one kind is never read into the other. In a CSV file the
// program writes, a second field of that row, guardNote(), says that its
// fields carry the formula guard (CsvFormulaGuard); a workbook's cells and a
// file without the note hold their texts as they are. The second row names
// the columns; then one row per line of a head (a head without lines has one
// row with the line fields empty). A head's rows follow each other; names,
// not ids, stand for the currency, the account and the department, so that
// the file can be read into another company.
struct HeadFileFormat
{
    enum Column { Code, Head, Currency, LineKind, Account, Department, Columns };

    static QString title(const HeadKind &kind) { return kind.word + QStringLiteral(" heads"); }
    // Without a comma, so that the first line tells a file separated by
    // commas from one separated by semicolons or tabs.
    static QString guardNote()
    {
        return QStringLiteral("A ' stands before each text that begins with = + - @ ' or a tab or line break");
    }
    static QStringList header()
    {
        return {QStringLiteral("Code"), QStringLiteral("Head"), QStringLiteral("Currency"),
                QStringLiteral("Line kind"), QStringLiteral("Account"), QStringLiteral("Department")};
    }
    static QString accountwise() { return QStringLiteral("Account-wise"); }
    static QString departmentwise() { return QStringLiteral("Department-wise"); }
};
