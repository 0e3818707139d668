#include "HeadKind.h"

const HeadKind &HeadKind::budget()
{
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
        .clashColumns = QStringLiteral("case when budgetcode=? then 1 else 0 end, "
                                       "case when budgethead=? then 1 else 0 end from budgetmaster"),
        .clashCodeAndHead = QStringLiteral(" and (budgetcode=? or budgethead=?)"),
        .clashOtherThan = QStringLiteral(" and BudgetId <> ?"),
        .lowerCaseClashCheck = false,
        .codeTaken = QStringLiteral("Budget code already existed"),
        .headTaken = QStringLiteral("Budget head already existed"),
        .changedHeadTaken = QStringLiteral("Budget head already existed"),
        .update = QStringLiteral("update budgetmaster set BudgetCode =?, BudgetHead =?,budcurid = ? "),
        .insert = QStringLiteral("insert into budgetmaster(CompanyID,BudgetID,  BudgetCode,BudgetHead,budcurid)values(?,?,?,?,?)"),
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
        .clashColumns = QStringLiteral("case when TargetCode =? then 1 else 0 end, "
                                       "case when Targethead=? then 1 else 0 end from targetmaster"),
        .clashCodeAndHead = QStringLiteral(" and (TargetCode =? or Targethead=?)"),
        .clashOtherThan = QStringLiteral(" and TargetId <> ?"),
        .lowerCaseClashCheck = true,
        .codeTaken = QStringLiteral("Target code already existed"),
        .headTaken = QStringLiteral("Target head already existed"),
        .changedHeadTaken = QStringLiteral("Target Head already existed"),
        .update = QStringLiteral("update targetmaster set TargetCode =?, TargetHead =? ,tarcurid = ?"),
        .insert = QStringLiteral("insert into targetmaster(CompanyID,TargetID,  TargetCode,TargetHead,tarcurid)values(?,?,?,?,?)"),
        .audited = true,
        .departmentCurrencyOnLines = false,
        .reportFile = QStringLiteral("rpttargetaccount.rpt"),
        .coverageReportFile = QStringLiteral("rpttargetcoverage.rpt"),
        .listStatement = QStringLiteral("Select TargetId,TargetCode,TargetHead from targetmaster where CompanyID = ? "
                                        "Order By targetId"),
    };
    return kind;
}

QString HeadKind::deletedByAnotherUser() const
{
    return QStringLiteral("This ") + word.toLower()
        + QStringLiteral(" head was deleted by another user. It is no longer in the list.");
}

const HeadKind *HeadKind::forInterfaceId(qint16 interfaceId)
{
    for (const HeadKind *kind : {&budget(), &target()}) {
        if (kind->interfaceId == interfaceId)
            return kind;
    }
    return nullptr;
}

const HeadKind *HeadKind::forMasterTable(const QString &table)
{
    const QString name = table.trimmed();
    for (const HeadKind *kind : {&budget(), &target()}) {
        if (kind->table == name)
            return kind;
    }
    return nullptr;
}

const HeadKind &HeadKind::forCaption(const QString &caption)
{
    return caption == budget().word ? budget() : target();
}
