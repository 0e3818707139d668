#pragma once

#include <QString>
#include <QtGlobal>

// One kind of head (budget or target): its tables and columns, the statements
// of its save and the texts its messages use. Each kind is described here once.
struct HeadKind
{
    QString word;   // "Budget" or "Target"
    QString table;
    QString idColumn;
    QString codeColumn;
    QString headColumn;
    QString currencyColumn;
    QString linkTable;
    QString linkCompanyColumn;
    QString linkHeadColumn;
    QString linkDetailColumn;
    QString linkAccountColumn;
    QString linkDepartmentColumn;

    // The clash check of a save: code and head (lower-cased first where the
    // kind says so) are bound to its placeholders.
    QString clashSelect;
    QString clashCodeAndHead;
    QString clashOtherThan;
    bool lowerCaseClashCheck;
    QString codeTaken;
    QString headTaken;
    QString changedHeadTaken;

    QString update;
    QString insert;
    // Whether the suite's audit trail records its saves.
    bool audited;

    // What a user is told who saves or opens a head that another user has deleted.
    QString deletedByAnotherUser() const;

    // The kind an interface id names (2201 budget heads, 2202 target heads); nullptr for any other.
    static const HeadKind *forInterfaceId(qint16 interfaceId);
    static const HeadKind &budget();
    static const HeadKind &target();
};
