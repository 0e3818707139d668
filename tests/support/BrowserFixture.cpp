/*
 * Connects a session for browser tests and lets a test write header definitions, budget heads and
 * user rights through the fixture's database handle before it opens the budget list. setHeaders
 * records a table in atables and one atablecolumns row per header. openBudgetList fills the
 * browser's grid from budgetmaster and applies the rights for interface 2201. enabledCommands
 * reports which of the four commands are enabled, so that a test can compare them with the rights
 * it granted.
 */
#include "BrowserFixture.h"

#include "data/Command.h"
#include "masters/frmMaster.h"
#include "session/SessionStart.h"

#include <QPushButton>
#include <QTest>

BrowserFixture::BrowserFixture(qint32 userId)
    : m_db(false)
{
    // A failed connection is kept in m_connected rather than reported here, so the test decides
    // what to do with it.
    m_connected = SessionStart::ConnectDatabase(m_session);
    m_session.gintCompanyId = 1;
    m_session.glngUserId = userId;
    m_session.gstrMsgTitle = QStringLiteral("Orvane Vendral Ver 5.0");
}

void BrowserFixture::setHeaders(const QStringList &headers, const QString &table, const QStringList &columns)
{
    // With no columns given, the usual columns of the named table are used; a header beyond the
    // end of the column list gets an empty column name.
    const QStringList named = columns.isEmpty() ? columnsOf(table) : columns;
    // Each call takes the next table id after the one this fixture used last.
    const int tableId = ++m_tables;
    m_db.exec(QStringLiteral("insert into atables (tableid, tablename) values (%1, '%2')").arg(tableId).arg(table));
    for (int i = 0; i < headers.size(); ++i) {
        m_db.exec(QStringLiteral("insert into atablecolumns (tableid, columnheader, columnname) values (%1, '%2', '%3')")
                      .arg(tableId)
                      .arg(headers[i], named.value(i)));
    }
}

QStringList BrowserFixture::columnsOf(const QString &table)
{
    // Only targetmaster, in any case, gets the target columns; every other table name gets the
    // budgetmaster columns.
    if (table.compare(QLatin1String("targetmaster"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("TargetID"), QStringLiteral("TargetCode"), QStringLiteral("TargetHead"),
                QStringLiteral("tarcurid")};
    return {QStringLiteral("BudgetID"), QStringLiteral("BudgetCode"), QStringLiteral("BudgetHead"),
            QStringLiteral("budcurid")};
}

void BrowserFixture::addHeads(const QList<QStringList> &heads, int companyId)
{
    for (const QStringList &head : heads) {
        // Each head lists its id, code and head text in that order; a missing entry is written as
        // empty text.
        m_db.exec(QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead) values "
                                 "(%1, %2, '%3', '%4')")
                      .arg(companyId)
                      .arg(head.value(0), head.value(1), head.value(2)));
    }
}

QString BrowserFixture::budgetQuery(int companyId)
{
    return QStringLiteral("Select BudgetId,BudgetCode,BudgetHead from budgetmaster where CompanyID = %1 Order By BudgetId")
        .arg(companyId);
}

QString BrowserFixture::enabledCommands(const frmMaster &browser)
{
    QString letters;
    // Letters always come in N, E, D, P order, so with only Edit and Preview enabled the result is
    // "EP".
    if (browser.cmdnew->isEnabled())
        letters += 'N';
    if (browser.CmdEdit->isEnabled())
        letters += 'E';
    if (browser.CmdDelete->isEnabled())
        letters += 'D';
    if (browser.cmdPreview->isEnabled())
        letters += 'P';
    return letters;
}

void BrowserFixture::grantBudgetRights(const QString &letters)
{
    // Rights are granted for company 1 and interface 2201, the same interface that openBudgetList
    // passes to SecurityCheck.
    Command(m_db.connection(), QStringLiteral("insert into auserrights (companyid, userid, modulecode, interfaceid, "
                                              "FunctionRights) values (1, ?, 'bgt', 2201, ?)"))
        .execute({m_session.glngUserId, letters});
}

bool BrowserFixture::openBudgetList(frmMaster &browser)
{
    browser.GridPopulate(budgetQuery(), QStringLiteral("budgetmaster"), QString());
    browser.SecurityCheck(2201);
    browser.show();
    // Returns false when the window does not become active within QTest's default wait.
    return QTest::qWaitForWindowActive(&browser);
}
