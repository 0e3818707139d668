#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// One kind of head (budget or target), described once: its tables and columns,
// the rows of the suite that use a head, and the facts in which the kinds
// differ. Every statement on a kind's heads is derived from this description
// here; the two kinds are the only instances.
struct HeadKind
{
    QString word;   // "Budget" or "Target"
    qint16 interfaceId;   // the screen's number in the rights tables
    // The heads: CompanyID, then these columns.
    QString table;
    QString idColumn;
    QString codeColumn;
    QString headColumn;
    QString currencyColumn;
    // A head's account links, one row a line.
    QString linkTable;
    QString linkCompanyColumn;
    QString linkHeadColumn;
    QString linkDetailColumn;
    QString linkAccountColumn;
    QString linkDepartmentColumn;
    // The rows another part of the suite writes for a head (a budget's
    // allocations, a target's fixation): a head they name is not deleted, and
    // is opened to be looked at only.
    QString usesTable;
    QString usesHeadColumn;
    QString usesCompanyColumn;
    QString usedOnEdit;
    QString usedOnDelete;

    // Whether the clash check compares lower-cased texts.
    bool lowerCaseClashCheck;
    QString codeTaken;
    QString headTaken;
    QString changedHeadTaken;
    // Whether the suite's audit trail records its saves.
    bool audited;
    // Whether a department-wise line shows the department's currency (else the account's).
    bool departmentCurrencyOnLines;
    // The account report of one head, in the program's reports folder.
    QString reportFile;
    // The check of which accounts the company's heads of the kind link, in the same folder.
    QString coverageReportFile;
    // The browser's list of a company's heads, the company bound to its '?':
    // another company's heads are not this user's to see. The suite reads the
    // text as the browser's query, so it is kept letter for letter rather than
    // derived.
    QString listStatement;

    // A code or head as the clash check binds it.
    QString clashValue(const QString &text) const { return lowerCaseClashCheck ? text.toLower() : text; }

    // What a user is told who saves or opens a head that another user has deleted.
    QString deletedByAnotherUser() const;

    // The statements. Each comment says what is bound, in order.

    // One head and its links in one read, the head's row first (flag 0: code,
    // head, currency), then its links in detail order (flag 1: account,
    // department, detail). The company and id, twice.
    QString readStatement() const;
    // How many links the company holds for a head id (the company, the id).
    QString linkCountStatement() const;
    // A head's account-wise lines (the company for the account and its group,
    // again, then the head), and its department-wise lines (the same and the
    // company for the department before the head): account, [department,]
    // account description, its income or expense group, [department name,]
    // currency symbol, in detail order.
    QString accountwiseLinesStatement() const;
    QString departmentwiseLinesStatement() const;
    // The clash check of a save: a row for each head of the company that has
    // the code or the head, whose two columns (1 or 0) say whether its code and
    // its head equal them as the server compares text (its collation, not the
    // program's rule). The code and head (clashValue), the company, the code
    // and head again and, for a change, the head's own id.
    QString clashStatement(bool change) const;
    // The company's largest id (the company), and how many heads hold an id
    // in a range (the company, the first and the last id).
    QString largestIdStatement() const;
    QString idsTakenStatement() const;
    // The columns of a new head's row and of a link row, in the order their values are given.
    QStringList headColumns() const;
    QStringList linkColumns() const;
    // A head's code, head and currency, then its id and company.
    QString updateStatement() const;
    // A head, and its links (the id, then the company).
    QString deleteStatement() const;
    QString deleteLinksStatement() const;
    // The condition on usesTable that finds a head's uses (the id, then the company).
    QString usesCondition() const;
    // The condition on an account's group (under 'alias') that makes the
    // account one a head links: an income or an expense account.
    static QString incomeOrExpense(const QString &alias);

    // The kind each of the module's signals names: an interface id (2201 budget
    // heads, 2202 target heads), a master table name (blanks around it do not
    // count, letter case does), each nullptr for any other; and an editor's
    // caption, where anything but exactly "Budget" means a target.
    static const HeadKind *forInterfaceId(qint16 interfaceId);
    static const HeadKind *forMasterTable(const QString &table);
    static const HeadKind &forCaption(const QString &caption);
    static const HeadKind &budget();
    static const HeadKind &target();
    // Both kinds, budget first.
    static QList<const HeadKind *> kinds();
};
