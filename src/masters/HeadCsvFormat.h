#pragma once

#include <QString>
#include <QStringList>

// The file of head definitions: a header row, then one row per line of a head
// (a head without lines has one row with the line fields empty). A head's rows
// follow each other; names, not ids, stand for the currency, the account and
// the department, so that the file can be read into another company.
struct HeadCsvFormat
{
    enum Column { Code, Head, Currency, LineKind, Account, Department, Columns };

    static QStringList header()
    {
        return {QStringLiteral("Code"), QStringLiteral("Head"), QStringLiteral("Currency"),
                QStringLiteral("Line kind"), QStringLiteral("Account"), QStringLiteral("Department")};
    }
    static QString accountwise() { return QStringLiteral("Account-wise"); }
    static QString departmentwise() { return QStringLiteral("Department-wise"); }
};
