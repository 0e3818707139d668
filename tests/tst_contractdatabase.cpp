/*
 * Runs the budgeting module's main window and its forms against a database built from only the
 * columns the module's own statements name, then checks what they show and what they write. Each
 * window test builds a MainWindowFixture, unpacks its session, prompter, modal scripts and
 * database by structured binding, fills the database through makeSuiteDatabase, and starts a
 * session through startSession. Modal dialogs are answered by callbacks registered with
 * ModalScripts under the dialog's object name, always before the menu action that opens them.
 * Results are read back as '|'-joined strings by gridRows and rowsOf. initTestCase copies the
 * report files beside the executable, and cleanupTestCase removes them.
 */
#include "MainWindowFixture.h"
#include "ModalScripts.h"
#include "ScriptedPrompter.h"
#include "SqlScript.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "data/Recordset.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "pickers/frmbudgetpopup.h"
#include "pickers/frmdeparment.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "mainwindow/BudgettingMain.h"
#include "mainwindow/FrmLogOffSystem.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Read once during static initialisation, then appended as the last field of the start-up string
// in startSession.
const QString token = TestDatabase::shippedSetting(QStringLiteral("session/access_token"));

// A small company as the suite writes it, with the module's columns only:
// user 1 with every right, department 11 with its prefix, an income and an
// expense account, a budget head and two target heads.
void addSuiteRows(TestDatabase &db)
{
    db.exec("insert into acompanymaster (companyid, name) values (1, 'Acme Traders')");
    db.exec("insert into ausers (userid, companyid, username, FullName, logedon) values (1, 1, 'asha', 'Asha Rao', 1)");
    // One rights row per screen, identical except for interfaceid; the loop keeps the two rows in
    // step.
    for (int screen : {2201, 2202})
        db.exec(QString("insert into auserrights (companyid, userid, modulecode, interfaceid, FunctionRights) "
                        "values (1, 1, 'bgt', %1, 'NEDPU')")
                    .arg(screen));
    db.exec("insert into aReports (ReportId, ReportCatId) values (601, 6)");
    db.exec("insert into aReportRights (ReportId, UserId, CompanyId) values (601, 1, 1)");
    db.exec("insert into acurrencymaster (currencyid, Currencyname, Symbol) values (1, 'Rupee', 'Rs')");
    db.exec("insert into adepartmentmaster (CompanyID, DepartmentID, DepartmentName, depcurrencyid) values "
            "(1, 11, 'Head Office', 1)");
    db.exec("insert into aUserDeptDetails (userid, companyid, deptid) values (1, 1, 11)");
    db.exec("insert into adeptaccounts (dadepartmentid, dacompanyid) values (11, 1)");
    // Interface 3001 is marked as needing a prefix, and its prefix row is for department 11 with
    // no shop or godown.
    db.exec("insert into ainterface (interfaceid, ModuleCode, prefixneeded) values (3001, 'p&c', 1)");
    db.exec("insert into aPrefix (interfaceid, departmentid, shopid, godownid, prefix) values "
            "(3001, 11, null, null, 'HO/CR')");
    // Account 103 sits under group 3, whose type is neither 'I' nor 'E'; the budget picker does
    // not offer it, as budgetHeadCreatedThroughThePickerAndPreviewed checks.
    db.exec("insert into agroupmaster (groupid, accounttype) values (1, 'I'), (2, 'E'), (3, 'A')");
    db.exec("insert into asettings (companyid) values (1)");
    db.exec("insert into aaccountmaster (AccountID, accountdesc, groupid, CompanyID, currencyid) values "
            "(101, 'Sales', 1, 1, 1), (102, 'Rent', 2, 1, 1), (103, 'Bank', 3, 1, 1)");
    // The browser's header row is built from these column rows: the budget test expects '|Budget
    // Code|Budget Head', with an empty first cell.
    db.exec("insert into atables (tableid, tablename) values (1, 'budgetmaster'), (2, 'targetmaster')");
    db.exec("insert into atablecolumns (tableid, columnheader, columnname) values "
            "(1, 'Budget Head', 'BudgetHead'), (1, 'Budget Id', 'BudgetID'), (1, 'Budget Code', 'BudgetCode'), "
            "(2, 'Target Code', 'TargetCode'), (2, 'Target Head', 'TargetHead'), (2, 'Target Id', 'TargetID')");
    db.exec("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) values "
            "(1, 1, 'MKT', 'Marketing', 1)");
    // Budget 1 links account 102 with a null department; the head that the budget test creates
    // gets BudgetID 2.
    db.exec("insert into BudgetAccountsLink (bacCompanyID, bacBudgetID, bacDetailID, bacAccountID, bacDepartmentID) "
            "values (1, 1, 1, 102, null)");
    db.exec("insert into targetmaster (CompanyID, TargetID, TargetCode, TargetHead, tarcurid) values "
            "(1, 1, 'SAL', 'Sales target', 1), (1, 2, 'OLD', 'Old target', 1)");
    // Target 1 has two links to account 101, one with no department and one for department 11;
    // target 2 has one link. After target 2 is deleted, only target 1's two links are expected to
    // remain.
    db.exec("insert into targetaccountslink (tacCompanyID, tacTargetID, tacDetailID, tacAccountID, tacDepartmentID) "
            "values (1, 1, 1, 101, null), (1, 1, 2, 101, 11), (1, 2, 1, 101, null)");
}

// The suite's tables holding only the columns the module names, and the company.
void makeSuiteDatabase(TestDatabase &db)
{
    // The schema script runs first because addSuiteRows inserts into its tables;
    // ourSchemaTakesTheSuitesRows instead inserts the same rows into the database that
    // TestDatabase(false) builds.
    SqlScript::run(db.connection(), TestDatabase::sourcePath(QStringLiteral("tests/support/contract-tables.sql")));
    addSuiteRows(db);
}

void startSession(BudgettingMain &main, ModalScripts &scripts)
{
    // Registered before load because the department picker opens while the main window loads:
    // scripts.shown() lists frmdeparment first. The first line is department 11, the only
    // department user 1 is given.
    scripts.on("frmdeparment", [](QDialog *dialog) {
        auto *form = static_cast<frmdeparment *>(dialog);
        form->lvwdepartment->selectLine(0);
        form->cmdOK->click();
    });
    // The start-up fields are colon-separated, with the token as the last field.
    main.load("1:0:0:1:04/12/2026:" + token);
}

// Every grid row including header row 0, each as its cells joined by '|'. An empty cell leaves a
// leading or doubled bar, as in '|Budget Code|Budget Head'.
QStringList gridRows(const FlexGrid &grid)
{
    QStringList rows;
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.Cols(); ++col)
            cells << grid.TextMatrix(row, col);
        rows << cells.join(u'|');
    }
    return rows;
}

// Each record as its fields joined by '|', with '-' for a null so that a null can be told apart
// from an empty string; a link with no department reads '1|101|-'.
QStringList rowsOf(TestDatabase &db, const QString &sql)
{
    QStringList rows;
    for (Recordset records(db.connection(), sql); !records.eof(); records.moveNext()) {
        QStringList fields;
        for (int field = 0; field < records.fieldCount(); ++field)
            fields << (records.field(field).isNull() ? QStringLiteral("-") : records.text(field));
        rows << fields.join(u'|');
    }
    return rows;
}

}

// The module on the suite's database as it may really be: the suite's tables
// with no column beyond those the module's statements name. Every window runs.
class ContractDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ourSchemaTakesTheSuitesRows();
    void startUpDepartmentAndLogOff();
    void budgetHeadCreatedThroughThePickerAndPreviewed();
    void targetHeadEditedAndAnotherDeleted();
};

// Copies every *.rpt file from the source reports folder into a reports folder beside the test
// executable. Any earlier copy is removed first because QFile::copy will not overwrite an existing
// file.
void ContractDatabaseTest::initTestCase()
{
    // The reports stand beside the program, as the build lays them out.
    const QDir source(TestDatabase::sourcePath(QStringLiteral("reports")));
    const QDir reports(QCoreApplication::applicationDirPath() + QStringLiteral("/reports"));
    QVERIFY(reports.mkpath(QStringLiteral(".")));
    for (const QString &file : source.entryList({QStringLiteral("*.rpt")}, QDir::Files)) {
        QFile::remove(reports.filePath(file));
        QVERIFY(QFile::copy(source.filePath(file), reports.filePath(file)));
    }
}

void ContractDatabaseTest::cleanupTestCase()
{
    // Removes the whole folder, including anything else placed in it.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/reports")).removeRecursively();
}

// Our own schema's further columns are optional: rows with the module's columns alone load.
void ContractDatabaseTest::ourSchemaTakesTheSuitesRows()
{
    TestSession session;
    TestDatabase db(false);

    // No schema script is run here, so the rows go into the tables created by TestDatabase(false).
    addSuiteRows(db);

    QCOMPARE(db.count("select count(*) from agroupmaster"), 3);
    QCOMPARE(db.count("select count(*) from atablecolumns"), 6);
}

void ContractDatabaseTest::startUpDepartmentAndLogOff()
{
    MainWindowFixture fixture;
    // The bindings are references into fixture and stay valid while it lives.
    auto &[session, prompter, scripts, db] = fixture;
    makeSuiteDatabase(db);

    BudgettingMain main(session);
    startSession(main, scripts);

    // The title joins the company name in capitals, the department name, the user name and the
    // session date.
    QCOMPARE(main.windowTitle(), QString("Orvane Budgeting  - ACME TRADERS  - Head Office - ( asha ) - 04/12/2026"));
    QCOMPARE(main.statusPanel(1), QString("Asha Rao"));
    QCOMPARE(int(session.gintDepartmentId), 11);
    QVERIFY(main.mnuBudget->isEnabled());
    QVERIFY(main.mnutarget->isEnabled());
    QVERIFY(main.mnureport->isEnabled());
    // No message was raised during start-up; on failure, the prompter's texts are printed.
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join('\n')));
    QCOMPARE(session.processEnds(), 0);

    main.show();
    // The log-off dialog is scripted only after start-up. Closing the window goes through it, and
    // its OK sets logedon to 0 and counts one process end.
    scripts.on("FrmLogOffSystem", [](QDialog *dialog) { static_cast<FrmLogOffSystem *>(dialog)->cmdOK->click(); });
    QVERIFY(main.close());
    QCOMPARE(db.count("select logedon from ausers where userid = 1 and companyid = 1"), 0);
    QCOMPARE(session.processEnds(), 1);
}

void ContractDatabaseTest::budgetHeadCreatedThroughThePickerAndPreviewed()
{
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    makeSuiteDatabase(db);
    BudgettingMain main(session);
    startSession(main, scripts);

    QStringList listed;
    QStringList offered;
    // Records every account offered, then selects account 101 by its item data. If OK leaves the
    // picker open, reject closes it so that the modal loop still ends and the comparisons below
    // report the failure.
    scripts.on("frmbudgetpopup", [&](QDialog *dialog) {
        auto *picker = static_cast<frmbudgetpopup *>(dialog);
        for (int i = 0; i < picker->cboAcc->count(); ++i)
            offered << picker->cboAcc->itemText(i);
        picker->cboAcc->setCurrentIndex(picker->cboAcc->findData(101));
        picker->CmdOk->click();
        if (picker->isVisible())
            picker->reject();
    });
    // Fills the code, head and currency 1, then adds an account through mnuAdd, which opens
    // frmbudgetpopup next in the shown order, and saves with OK.
    scripts.on("frmBudandTarget", [](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        editor->txtBudgetcode->setText("TRV");
        editor->txtBudgethead->setText("Travel");
        editor->cbocurrency->setCurrentIndex(editor->cbocurrency->findData(1));
        editor->mnuAdd->trigger();
        editor->cmdOK->click();
    });
    scripts.on("ReportPreviewWindow", [](QDialog *window) { window->findChild<QAction *>("close")->trigger(); });
    scripts.on("frmMaster", [&](QDialog *dialog) {
        auto *browser = static_cast<frmMaster *>(dialog);
        // Waits until the browser is active before clicking. cmdnew returns only after the editor
        // closes, so the grid read next already lists TRV as row 2.
        QTRY_VERIFY(browser->isActiveWindow());
        browser->cmdnew->click();
        listed = gridRows(*browser->FlexMaster);
        browser->cmdPreview->click();
        browser->CmdClose->click();
    });

    // Every scripted dialog above opens and is answered inside this one call.
    main.mnuBudget->trigger();

    QCOMPARE(scripts.shown(),
             (QStringList{"frmdeparment", "frmMaster", "frmBudandTarget", "frmbudgetpopup", "ReportPreviewWindow"}));
    // Only Rent and Sales are offered; Bank under group 3 is not.
    QCOMPARE(offered, (QStringList{"Rent", "Sales"}));
    QCOMPARE(listed, (QStringList{"|Budget Code|Budget Head", "1|MKT|Marketing", "2|TRV|Travel"}));
    QCOMPARE(rowsOf(db, "select CompanyID, BudgetCode, BudgetHead, budcurid from budgetmaster where BudgetID = 2"),
             QStringList{"1|TRV|Travel|1"});
    // The saved link keeps detail 1, account 101 and a null department.
    QCOMPARE(rowsOf(db, "select bacDetailID, bacAccountID, bacDepartmentID from BudgetAccountsLink "
                        "where bacCompanyID = 1 and bacBudgetID = 2"),
             QStringList{"1|101|-"});
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join('\n')));
}

void ContractDatabaseTest::targetHeadEditedAndAnotherDeleted()
{
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    makeSuiteDatabase(db);
    BudgettingMain main(session);
    startSession(main, scripts);

    QStringList loadedLines;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        // Each line of both lists as its text and first sub-item; target 1's two links are
        // expected to give '1 Sales' twice.
        for (const ListView *list : {editor->lvwAccountwise, editor->lvwDepartmentwise}) {
            for (int line = 0; line < list->count(); ++line)
                loadedLines << list->lineText(line) + ' ' + list->subItem(line, 1);
        }
        editor->txtBudgethead->setText("Sales target 2026");
        editor->cmdOK->click();
    });
    QStringList listed;
    scripts.on("frmMaster", [&](QDialog *dialog) {
        auto *browser = static_cast<frmMaster *>(dialog);
        QTRY_VERIFY(browser->isActiveWindow());
        // Row 1 is target 1, the first head below the header, which the editor renames; row 2 is
        // target 2, deleted once the question is answered Yes.
        browser->FlexMaster->setRow(1);
        browser->CmdEdit->click();
        browser->FlexMaster->setRow(2);
        browser->CmdDelete->click();
        listed = gridRows(*browser->FlexMaster);
        browser->CmdClose->click();
    });
    // The answer is queued before the menu opens, ready for the delete's confirmation.
    prompter.answer(MsgResult::Yes);

    main.mnutarget->trigger();

    QCOMPARE(loadedLines, (QStringList{"1 Sales", "1 Sales"}));
    QCOMPARE(listed, (QStringList{"|Target Code|Target Head", "1|SAL|Sales target 2026"}));
    QCOMPARE(rowsOf(db, "select TargetID, TargetCode, TargetHead from targetmaster order by TargetID"),
             QStringList{"1|SAL|Sales target 2026"});
    // Deleting target 2 also removed its link, while both of target 1's links remain, and exactly
    // one row was written to atrailmark.
    QCOMPARE(rowsOf(db, "select tacTargetID, tacDetailID, tacAccountID, tacDepartmentID from targetaccountslink "
                        "order by tacTargetID, tacDetailID"),
             (QStringList{"1|1|101|-", "1|2|101|11"}));
    QCOMPARE(db.count("select count(*) from atrailmark"), 1);
    QCOMPARE(prompter.prompts().size(), 1);   // the question before the delete
}

QTEST_MAIN(ContractDatabaseTest)
#include "tst_contractdatabase.moc"
