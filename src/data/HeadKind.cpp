/*
 * Holds the two head kinds as function-local constants and builds every SQL text on a kind's heads
 * from its table and column names with QString::arg. The texts carry no values: callers bind each
 * '?' in the order the header gives. The lookups by interface id, master table and caption all
 * return one of the two objects from budget() and target(), so a kind can be compared by address.
 */
#include "HeadKind.h"

const HeadKind &HeadKind::budget()
{
    // Built on the first call only and kept for the program's life, so every call returns the same
    // object and the reference never dangles.
    static const HeadKind kind{
        .word = QStringLiteral("Budget"),
        .interfaceId = 2201,
        .table = QStringLiteral("budgetmaster"),
        .idColumn = QStringLiteral("BudgetID"),
        .codeColumn = QStringLiteral("BudgetCode"),
        .headColumn = QStringLiteral("BudgetHead"),
        .currencyColumn = QStringLiteral("budcurid"),
        .linkTable = QStringLiteral("BudgetAccountsLink"),
        .linkCompanyColumn = QStringLiteral("bacCompanyID"),
        .linkHeadColumn = QStringLiteral("bacBudgetID"),
        .linkDetailColumn = QStringLiteral("bacDetailID"),
        .linkAccountColumn = QStringLiteral("bacAccountID"),
        .linkDepartmentColumn = QStringLiteral("bacDepartmentID"),
        .usesTable = QStringLiteral("budgetallocationdetail"),
        .usesHeadColumn = QStringLiteral("badBudgetHeadID"),
        .usesCompanyColumn = QStringLiteral("badCompanyID"),
        .usedOnEdit = QStringLiteral("This Budget Code Used already "),
        .usedOnDelete = QStringLiteral("This Budget Code Used already ,User can't delete "),
        .lowerCaseClashCheck = false,
        .codeTaken = QStringLiteral("Budget code already existed"),
        .headTaken = QStringLiteral("Budget head already existed"),
        .changedHeadTaken = QStringLiteral("Budget head already existed"),
        .audited = false,
        .departmentCurrencyOnLines = true,
        .reportFile = QStringLiteral("rptbudgetaccount.rpt"),
        .coverageReportFile = QStringLiteral("rptbudgetcoverage.rpt"),
        .listStatement = QStringLiteral("Select BudgetId,BudgetCode,BudgetHead from budgetmaster where CompanyID = ? "
                                        "Order By BudgetId"),
    };
    return kind;
}

// Only target saves are audited, and their clash check compares lower-case texts;
// a target's department-wise line shows the account's currency.
const HeadKind &HeadKind::target()
{
    static const HeadKind kind{
        .word = QStringLiteral("Target"),
        .interfaceId = 2202,
        .table = QStringLiteral("targetmaster"),
        .idColumn = QStringLiteral("TargetID"),
        .codeColumn = QStringLiteral("TargetCode"),
        .headColumn = QStringLiteral("TargetHead"),
        .currencyColumn = QStringLiteral("tarcurid"),
        .linkTable = QStringLiteral("targetaccountslink"),
        .linkCompanyColumn = QStringLiteral("tacCompanyID"),
        .linkHeadColumn = QStringLiteral("tacTargetID"),
        .linkDetailColumn = QStringLiteral("tacDetailID"),
        .linkAccountColumn = QStringLiteral("tacAccountID"),
        .linkDepartmentColumn = QStringLiteral("tacDepartmentID"),
        .usesTable = QStringLiteral("targetfixationdetail"),
        .usesHeadColumn = QStringLiteral("tfdTargetID"),
        .usesCompanyColumn = QStringLiteral("tfdCompanyID"),
        .usedOnEdit = QStringLiteral("Target fixation for selected target exist Can't be edited"),
        .usedOnDelete = QStringLiteral("This Target Code Used already ,User can't delete "),
        .lowerCaseClashCheck = true,
        .codeTaken = QStringLiteral("Target code already existed"),
        .headTaken = QStringLiteral("Target head already existed"),
        .changedHeadTaken = QStringLiteral("Target Head already existed"),
        .audited = true,
        .departmentCurrencyOnLines = false,
        .reportFile = QStringLiteral("rpttargetaccount.rpt"),
        .coverageReportFile = QStringLiteral("rpttargetcoverage.rpt"),
        .listStatement = QStringLiteral("Select TargetId,TargetCode,TargetHead from targetmaster where CompanyID = ? "
                                        "Order By targetId"),
    };
    return kind;
}

QList<const HeadKind *> HeadKind::kinds()
{
    // Pointers to the two static kinds, budget first; both lookups below search in this order.
    return {&budget(), &target()};
}

QString HeadKind::deletedByAnotherUser() const
{
    // For the budget kind this gives "This budget head was deleted by another user. It is no
    // longer in the list."
    return QStringLiteral("This ") + word.toLower()
        + QStringLiteral(" head was deleted by another user. It is no longer in the list.");
}

// The first row of the head counts, as a read of the head alone would take it.
QString HeadKind::readStatement() const
{
    // Both halves yield seven columns so the union lines up: a link row has null head columns, and
    // the head row has null link columns. Ordering by column 1 puts the head row (flag 0) first,
    // and column 7, the detail, orders the link rows. For budgets the first half reads "select 0,
    // BudgetCode, BudgetHead, budcurid, null, null, null from budgetmaster where CompanyID = ? and
    // BudgetID = ?".
    return QStringLiteral("select 0, %1, %2, %3, null, null, null from %4 where CompanyID = ? and %5 = ?")
               .arg(codeColumn, headColumn, currencyColumn, table, idColumn)
        + QStringLiteral(" union all select 1, null, null, null, %1, %2, %3 from %4 where %5 = ? and %6 = ?")
              .arg(linkAccountColumn, linkDepartmentColumn, linkDetailColumn, linkTable, linkCompanyColumn,
                   linkHeadColumn)
        + QStringLiteral(" order by 1, 7");
}

QString HeadKind::linkCountStatement() const
{
    return QStringLiteral("select count(*) from %1 where %2 = ? and %3 = ?")
        .arg(linkTable, linkCompanyColumn, linkHeadColumn);
}

namespace {

// A line's account of the company, and its group when that is an income or
// expense one. Binds the company.
QString headKindAccountJoins(const HeadKind &kind)
{
    // Left joins keep a line whose account is missing or belongs to another company, with a null
    // description and group. The group join also requires an income or expense type, so g.groupid
    // is null for any other account.
    return QStringLiteral(" left join aaccountmaster a on a.AccountID = l.%1 and a.CompanyID = ?"
                          " left join agroupmaster g on g.groupid = a.groupid and ")
               .arg(kind.linkAccountColumn)
        + HeadKind::incomeOrExpense(QStringLiteral("g"));
}

// The links of one head. Binds the company, then the head.
QString headKindLinksOfHead(const HeadKind &kind)
{
    return QStringLiteral(" where l.%1 = ? and l.%2 = ?").arg(kind.linkCompanyColumn, kind.linkHeadColumn);
}

}

QString HeadKind::accountwiseLinesStatement() const
{
    // Binds three values: the company in the account join, then the company and the head. Only
    // links with no department are selected, so each link appears in exactly one of the two line
    // statements.
    return QStringLiteral("select l.%1, a.accountdesc, g.groupid, c.Symbol from %2 l").arg(linkAccountColumn, linkTable)
        + headKindAccountJoins(*this) + QStringLiteral(" left join acurrencymaster c on c.Currencyid = a.currencyid")
        + headKindLinksOfHead(*this)
        + QStringLiteral(" and l.%1 is null order by l.%2").arg(linkDepartmentColumn, linkDetailColumn);
}

QString HeadKind::departmentwiseLinesStatement() const
{
    // Binds four values: the company for the account, the company for the department, then the
    // company and the head. For budgets the symbol comes from the department's currency, so a line
    // whose department is missing gets a null name and a null symbol.
    return QStringLiteral("select l.%1, l.%2, a.accountdesc, g.groupid, m.DepartmentName, c.Symbol from %3 l")
               .arg(linkAccountColumn, linkDepartmentColumn, linkTable)
        + headKindAccountJoins(*this)
        + QStringLiteral(" left join adepartmentmaster m on m.DepartmentID = l.%1 and m.CompanyID = ?")
              .arg(linkDepartmentColumn)
        + QStringLiteral(" left join acurrencymaster c on c.Currencyid = %1")
              .arg(departmentCurrencyOnLines ? QStringLiteral("m.depcurrencyid") : QStringLiteral("a.currencyid"))
        + headKindLinksOfHead(*this)
        + QStringLiteral(" and l.%1 is not null order by l.%2").arg(linkDepartmentColumn, linkDetailColumn);
}

QString HeadKind::clashStatement(bool change) const
{
    // %1 and %2 each appear twice in the template, and arg fills every occurrence. A row may match
    // on the code, the head or both, and its two flags say which. For a change, excluding the
    // head's own id means keeping its own code is not a clash.
    QString sql = QStringLiteral("select case when %1=? then 1 else 0 end, case when %2=? then 1 else 0 end from %3 "
                                 "where CompanyID=? and (%1=? or %2=?)")
                      .arg(codeColumn, headColumn, table);
    if (change)
        sql += QStringLiteral(" and %1 <> ?").arg(idColumn);
    return sql;
}

QString HeadKind::largestIdStatement() const
{
    // Gives null for a company with no heads.
    return QStringLiteral("select max(%1) from %2 where CompanyID=?").arg(idColumn, table);
}

QString HeadKind::idsTakenStatement() const
{
    // Between is inclusive: a range from 5 to 7 counts the heads with id 5, 6 or 7.
    return QStringLiteral("select count(*) from %1 where CompanyID=? and %2 between ? and ?").arg(table, idColumn);
}

QStringList HeadKind::headColumns() const
{
    // For budgets the columns are CompanyID, BudgetID, BudgetCode, BudgetHead and budcurid.
    return {QStringLiteral("CompanyID"), idColumn, codeColumn, headColumn, currencyColumn};
}

QStringList HeadKind::linkColumns() const
{
    return {linkCompanyColumn, linkHeadColumn, linkDetailColumn, linkAccountColumn, linkDepartmentColumn};
}

QString HeadKind::updateStatement() const
{
    // The id and the company in the where clause limit the change to one company's head.
    return QStringLiteral("update %1 set %2 =?, %3 =?, %4 = ? where %5=? and CompanyID=?")
        .arg(table, codeColumn, headColumn, currencyColumn, idColumn);
}

QString HeadKind::deleteStatement() const
{
    return QStringLiteral("Delete from %1 where %2=? and companyid=?").arg(table, idColumn);
}

QString HeadKind::deleteLinksStatement() const
{
    // Removes every link of the head in the company, binding the id and then the company, as
    // deleteStatement does.
    return QStringLiteral("Delete from %1 where %2=? and %3=?").arg(linkTable, linkHeadColumn, linkCompanyColumn);
}

QString HeadKind::usesCondition() const
{
    // For targets this reads "tfdTargetID = ? and tfdCompanyID = ?".
    return QStringLiteral("%1 = ? and %2 = ?").arg(usesHeadColumn, usesCompanyColumn);
}

QString HeadKind::incomeOrExpense(const QString &alias)
{
    // With alias g this gives "(g.accounttype='I' or g.accounttype='E')".
    return QStringLiteral("(%1.accounttype='I' or %1.accounttype='E')").arg(alias);
}

const HeadKind *HeadKind::forInterfaceId(qint16 interfaceId)
{
    // An id that matches neither kind, such as 0, gives nullptr.
    for (const HeadKind *kind : kinds()) {
        if (kind->interfaceId == interfaceId)
            return kind;
    }
    return nullptr;
}

const HeadKind *HeadKind::forMasterTable(const QString &table)
{
    // Only the surrounding blanks are trimmed, and the comparison is exact: " budgetmaster " finds
    // the budget kind, while "BudgetMaster" finds none.
    const QString name = table.trimmed();
    for (const HeadKind *kind : kinds()) {
        if (kind->table == name)
            return kind;
    }
    return nullptr;
}

const HeadKind &HeadKind::forCaption(const QString &caption)
{
    // Never null: any caption other than exactly the budget word, including an empty one, selects
    // target.
    return caption == budget().word ? budget() : target();
}
