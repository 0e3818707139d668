/*
 * Builds heads of one kind, budget or target, on top of a BrowserFixture. The constructor inserts
 * the ledger, sets the browser's headers, interface id and master table, makes the browser, then
 * lists the heads; listing needs the browser, so that order is kept. Every table and column name
 * comes from the kind through word(), masterTable(), idColumn(), currencyColumn(), linkTable() and
 * linkColumn(), so each SQL text here serves both kinds. Stored rows come back as '|'-joined text
 * through rows(), which head(), links(), audit() and snapshot() use; refuseAccount and
 * refuseDeletingHeads add server-specific constraints or triggers that make writes fail.
 */
#include "HeadsFixture.h"

#include "EditorLines.h"

#include "data/Command.h"
#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "editor/StoredHead.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"

#include <QComboBox>
#include <QLineEdit>

HeadsFixture::HeadsFixture(Kind kind)
    : m_kind(kind)
{
    addLedger();
    m_base.setHeaders({word() + " Id", word() + " Code", word() + " Head"}, masterTable());
    // Both browser fields are set before the frmMaster is constructed over the session.
    session().browser.gintInterfaceId = kind == Kind::Budget ? 2201 : 2202;
    session().browser.gstrMasterTable = masterTable();
    m_browser = std::make_unique<frmMaster>(session());
    listHeads();
}

HeadsFixture::~HeadsFixture() = default;

QString HeadsFixture::word() const
{
    return m_kind == Kind::Budget ? QStringLiteral("Budget") : QStringLiteral("Target");
}

std::unique_ptr<frmBudandTarget> HeadsFixture::editor(const QString &flag)
{
    // The flag goes into the session before the editor is built over it.
    session().browser.GStrMasterNewEditFlag = flag;
    FlexGrid &grid = *m_browser->FlexMaster;
    // For Edit, the head is read back by the id in column 0 of the grid's current row; stored()
    // ends the test when no such head exists.
    auto editor = flag == QLatin1String("E")
        ? std::make_unique<frmBudandTarget>(session(), grid, headKind(), stored(grid.TextMatrix(grid.Row(), 0).toInt()))
        : std::make_unique<frmBudandTarget>(session(), grid, headKind());
    editor->setWindowTitle(word());
    editor->strbudgettarget = word();
    return editor;
}

std::unique_ptr<frmBudandTarget> HeadsFixture::newHeadEditor()
{
    auto editor = this->editor(QStringLiteral("N"));
    fillHeader(*editor, "NEW", "New head", 1);
    addAccountLine(*editor, "101");
    addAccountLine(*editor, "102");
    addDepartmentLine(*editor, "104", "11");
    return editor;
}

const HeadKind &HeadsFixture::headKind() const
{
    return m_kind == Kind::Budget ? HeadKind::budget() : HeadKind::target();
}

StoredHead HeadsFixture::stored(int id)
{
    // The company is always 1 here, whatever the head's company.
    const std::optional<StoredHead> head = StoredHead::read(session().adoConnection(), headKind(), 1, id);
    if (!head)
        qFatal("head %d is not stored", id);
    return *head;
}

QString HeadsFixture::masterTable() const
{
    return m_kind == Kind::Budget ? QStringLiteral("budgetmaster") : QStringLiteral("targetmaster");
}

QString HeadsFixture::idColumn() const
{
    return word() + QStringLiteral("ID");
}

QString HeadsFixture::currencyColumn() const
{
    return m_kind == Kind::Budget ? QStringLiteral("budcurid") : QStringLiteral("tarcurid");
}

QString HeadsFixture::linkTable() const
{
    return m_kind == Kind::Budget ? QStringLiteral("BudgetAccountsLink") : QStringLiteral("targetaccountslink");
}

QString HeadsFixture::linkColumn(const QString &name) const
{
    const QString prefix = m_kind == Kind::Budget ? QStringLiteral("bac") : QStringLiteral("tac");
    // For a budget, "HeadID" gives "bacBudgetID" and "AccountID" gives "bacAccountID"; for a
    // target, "HeadID" gives "tacTargetID".
    return prefix + (name == QLatin1String("HeadID") ? idColumn() : name);
}

void HeadsFixture::addLedger()
{
    TestDatabase &db = m_base.db();
    db.exec("insert into acompanymaster (companyid, name) values (1, 'Acme Traders'), (2, 'Borealis Supplies')");
    db.exec("insert into ausers (companyid, userid, username, FullName) values (1, 1, 'admin', 'Administrator')");
    db.exec("insert into acurrencymaster (currencyid, Currencyname, Symbol) values "
            "(1, 'Rupee', 'Rs'), (2, 'Dollar', '$'), (3, 'Euro', 'EUR')");
    db.exec("insert into agroupmaster (groupid, groupname, accounttype) values "
            "(1, 'Sales', 'I'), (2, 'Overheads', 'E'), (3, 'Bank accounts', 'A')");
    db.exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) values "
            "(1, 101, 'S1', 'Sales', 1, 1), (1, 102, 'R1', 'Rent', 2, 2), (1, 103, 'B1', 'Bank', 3, 1), "
            "(1, 104, 'W1', 'Wages', 2, 3), (2, 201, 'S2', 'Export sales', 1, 2)");
    db.exec("insert into adepartmentmaster (CompanyID, DepartmentID, DepartmentName, depcurrencyid) values "
            "(1, 11, 'Head Office', 3), (1, 12, 'Branch', 2), (2, 21, 'Harbour', 1)");
}

void HeadsFixture::addHead(int id, const QString &code, const QString &head, int currency, int company)
{
    // For a budget this is "insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead,
    // budcurid) values (?, ?, ?, ?, ?)", with the values bound as parameters.
    Command insert(db().connection(), QStringLiteral("insert into %1 (CompanyID, %2, %3Code, %3Head, %4) values (?, ?, ?, ?, ?)")
                                          .arg(masterTable(), idColumn(), word(),
                                               currencyColumn()));
    insert.execute({company, id, code, head, currency});
}

void HeadsFixture::addLinks(int id, const QStringList &lines, int company)
{
    for (const QString &line : lines) {
        // "2:104:11" gives detail 2, account 104 and department 11; "1:101" has no third part, so
        // the department is written as the SQL literal null.
        const QStringList parts = line.split(u':');
        // Each arg call replaces the lowest placeholders left: %1 to %6 with the names, then %7
        // and %8, then %9 to %11. The parts go into the SQL unquoted, so they must be numbers.
        db().exec(QStringLiteral("insert into %1 (%2, %3, %4, %5, %6) values (%7, %8, %9, %10, %11)")
                      .arg(linkTable(), linkColumn("CompanyID"), linkColumn("HeadID"), linkColumn("DetailID"),
                           linkColumn("AccountID"), linkColumn("DepartmentID"))
                      .arg(company)
                      .arg(id)
                      .arg(parts.at(0), parts.at(1), parts.value(2, QStringLiteral("null"))));
    }
}

void HeadsFixture::listHeads()
{
    // Lists only company 1, ordered by id, as the header comment of the class describes.
    const QString sql = QStringLiteral("Select %1,%2Code,%2Head from %3 where CompanyID = 1 Order By %1")
                            .arg(idColumn(), word(), masterTable());
    m_browser->GridPopulate(sql, masterTable(), QString());
    // Rights are checked after the grid is filled.
    m_browser->SecurityCheck(session().browser.gintInterfaceId);
}

QStringList HeadsFixture::listedIds() const
{
    const FlexGrid &grid = *m_browser->FlexMaster;
    QStringList ids;
    // Row 0 holds the headers, so ids start at row 1.
    for (int row = 1; row < grid.Rows(); ++row)
        ids << grid.TextMatrix(row, 0);
    return ids;
}

void HeadsFixture::selectHead(int id)
{
    FlexGrid &grid = *m_browser->FlexMaster;
    for (int row = 1; row < grid.Rows(); ++row) {
        if (grid.TextMatrix(row, 0) == QString::number(id)) {
            grid.setRow(row);
            return;
        }
    }
    // Ends the test instead of leaving the current row unchanged.
    qFatal("head %d is not listed", id);
}

QString HeadsFixture::head(int id, int company)
{
    const QStringList found = rows(QStringLiteral("select %1Code, %1Head, %2 from %3 where CompanyID = %4 and %5 = %6")
                                       .arg(word(), currencyColumn(), masterTable())
                                       .arg(company)
                                       .arg(idColumn())
                                       .arg(id));
    // value(0) gives an empty string when no row matched.
    return found.value(0);
}

QStringList HeadsFixture::links(int id, int company)
{
    return rows(QStringLiteral("select %1, %2, %3 from %4 where %5 = %6 and %7 = %8 order by %1")
                    .arg(linkColumn("DetailID"), linkColumn("AccountID"), linkColumn("DepartmentID"), linkTable(),
                         linkColumn("CompanyID"))
                    .arg(company)
                    .arg(linkColumn("HeadID"))
                    .arg(id))
        .replaceInStrings(QStringLiteral("|"), QStringLiteral(":"));
}

QStringList HeadsFixture::snapshot()
{
    // Heads first, then links, then the audit trail, each in a fixed order, so two snapshots
    // compare line by line.
    return rows(QStringLiteral("select * from %1 order by CompanyID, %2").arg(masterTable(), idColumn()))
        + rows(QStringLiteral("select * from %1 order by %2, %3, %4")
                   .arg(linkTable(), linkColumn("CompanyID"), linkColumn("HeadID"), linkColumn("DetailID")))
        + audit();
}

QStringList HeadsFixture::audit()
{
    return rows(QStringLiteral("select companyid, interfaceid, caption, headcode, editflag from atrailmark order by trailid"));
}

// Rows as texts of their fields joined by "|", a null field as "-".
QStringList HeadsFixture::rows(const QString &sql)
{
    QStringList result;
    for (Recordset records(db().connection(), sql); !records.eof(); records.moveNext()) {
        QStringList fields;
        // A null field becomes "-", so it can be told apart from an empty text.
        for (int field = 0; field < records.fieldCount(); ++field)
            fields << (records.field(field).isNull() ? QStringLiteral("-") : records.text(field));
        result << fields.join(u'|');
    }
    return result;
}

void HeadsFixture::refuseAccount(int accountId)
{
    const QString column = linkColumn("AccountID");
    // On ODBC servers a check constraint refuses the account; otherwise an SQLite trigger aborts
    // only inserts that name it.
    if (TestDatabase::onOdbc()) {
        db().exec(QStringLiteral("alter table %1 add constraint refused_account check (%2 <> %3)")
                      .arg(linkTable(), column)
                      .arg(accountId));
        return;
    }
    db().exec(QStringLiteral("create trigger refused_account before insert on %1 when new.%2 = %3 "
                             "begin select raise(abort, 'account %3 may not be linked'); end")
                  .arg(linkTable(), column)
                  .arg(accountId));
}

void HeadsFixture::refuseDeletingHeads()
{
    // MariaDB is checked before onOdbc(), so the plpgsql branch below serves the other ODBC
    // server.
    if (db().connection().server() == Connection::Server::MariaDb) {
        db().exec(QStringLiteral("create trigger heads_are_kept before delete on %1 for each row "
                                 "signal sqlstate '45000' set message_text = 'heads are kept'")
                      .arg(masterTable()));
        return;
    }
    if (TestDatabase::onOdbc()) {
        db().exec("create or replace function heads_are_kept() returns trigger language plpgsql as "
                  "$$ begin raise exception 'heads are kept'; end $$");
        db().exec(QStringLiteral("create trigger heads_are_kept before delete on %1 for each row "
                                 "execute function heads_are_kept()")
                      .arg(masterTable()));
        return;
    }
    db().exec(QStringLiteral("create trigger heads_are_kept before delete on %1 "
                             "begin select raise(abort, 'heads are kept'); end")
                  .arg(masterTable()));
}

void HeadsFixture::addAccountLine(frmBudandTarget &editor, const QString &accountId)
{
    ListView &list = *editor.lvwAccountwise;
    // The new line is numbered one past the lines already in the list.
    EditorLines::addAccountLine(list, QString::number(list.count() + 1), accountId);
}

void HeadsFixture::addDepartmentLine(frmBudandTarget &editor, const QString &accountId, const QString &departmentId)
{
    ListView &list = *editor.lvwDepartmentwise;
    EditorLines::addDepartmentLine(list, QString::number(list.count() + 1), accountId, departmentId);
}

void HeadsFixture::fillHeader(frmBudandTarget &editor, const QString &code, const QString &head, int currencyId)
{
    editor.txtBudgetcode->setText(code);
    editor.txtBudgethead->setText(head);
    // findData returns -1 for an id with no item, and index -1 selects nothing.
    editor.cbocurrency->setCurrentIndex(editor.cbocurrency->findData(currencyId));
}
