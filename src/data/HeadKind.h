#pragma once

#include <QString>
#include <QtGlobal>

// One kind of head (budget or target): its tables and columns, the statements
// of its save and the texts its messages use. Each kind is described here once.
struct HeadKind
{
    QString word;   // "Budget" or "Target"
    qint16 interfaceId;   // the screen's number in the rights tables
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

    // The clash check of a save: "select " clashColumns
    // " where CompanyID=?" clashCodeAndHead, for a change clashOtherThan. A row
    // for each head of the company that has the code or the head, whose two
    // columns (1 or 0) say whether its code and its head equal them as the
    // server compares text (its collation, not the program's rule). Bound: the
    // code and head, the company, the code and head again (both lower-cased
    // first where the kind says so) and, for a change, the head's own id.
    QString clashColumns;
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
    // Whether a department-wise line shows the department's currency (else the account's).
    bool departmentCurrencyOnLines;
    // The account report of one head, in the program's reports folder.
    QString reportFile;
    // The check of which accounts the company's heads of the kind link, in the same folder.
    QString coverageReportFile;
    // The browser's list of a company's heads, the company bound to its '?':
    // another company's heads are not this user's to see.
    QString listStatement;

    // A code or head as the clash check binds it.
    QString clashValue(const QString &text) const { return lowerCaseClashCheck ? text.toLower() : text; }

    // What a user is told who saves or opens a head that another user has deleted.
    QString deletedByAnotherUser() const;

    // The kind each of the module's signals names: an interface id (2201 budget
    // heads, 2202 target heads), a master table name (blanks around it do not
    // count, letter case does), each nullptr for any other; and an editor's
    // caption, where anything but exactly "Budget" means a target.
    static const HeadKind *forInterfaceId(qint16 interfaceId);
    static const HeadKind *forMasterTable(const QString &table);
    static const HeadKind &forCaption(const QString &caption);
    static const HeadKind &budget();
    static const HeadKind &target();
};
