/*
 * Qt Test cases for the master browser's New, Edit and Delete commands, each run for budget and
 * for target heads where a data function calls addKinds. Every test builds a HeadsFixture of one
 * kind, seeds heads and their lines, and registers ModalScripts handlers that act on modal dialogs
 * as they appear. It then clicks a browser button and checks what the scripted prompter recorded,
 * what the editor showed through EditorView, and the database through head, links and snapshot.
 * init deletes the error log before each test, so errorLog checks see only that test's entries.
 */
#include "BrowserFixture.h"
#include "EditorLines.h"
#include "HeadsFixture.h"
#include "ModalScripts.h"
#include "ShownTexts.h"
#include "TestSession.h"
#include "data/HeadKind.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "session/Session.h"
#include "suite/ErrorDetails.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Lets QTest::addColumn and QFETCH carry Kind values through the data tables.
Q_DECLARE_METATYPE(HeadsFixture::Kind)

namespace {

using Kind = HeadsFixture::Kind;
using Lines = QList<QStringList>;

// The caption expected on each prompt the browser raises, compared with Prompt::title.
const QString title = QStringLiteral("Orvane Vendral Ver 5.0");

// What the user sees in the editor when it comes up.
struct EditorView
{
    QString caption;
    QString codeLabel;
    QString headLabel;
    QString code;
    QString head;
    QString currency;
    // Starts false, so a test that never sees the editor cannot pass an isEnabled check by
    // accident.
    bool okEnabled = false;
    Lines accountwise;
    Lines departmentwise;
    // Prompts already recorded when the editor appeared; editOfAHeadInUse compares it with the
    // final count to prove that no prompt came after the editor closed.
    int messagesBefore = 0;
};

// Notes the editor as it comes up, then closes it.
void viewAndClose(ModalScripts &scripts, EditorView &view, const ScriptedPrompter &prompter)
{
    // The handler runs when a dialog named frmBudandTarget is shown. The static_cast is only sound
    // because that name is the editor's class, and reject closes it without saving, so New and
    // Edit return without writing anything.
    scripts.on("frmBudandTarget", [&view, &prompter](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        view.caption = editor->windowTitle();
        view.codeLabel = editor->lblBudcode->text();
        view.headLabel = editor->lblBugethead->text();
        view.code = editor->txtBudgetcode->text();
        view.head = editor->txtBudgethead->text();
        view.currency = editor->cbocurrency->currentText();
        view.okEnabled = editor->cmdOK->isEnabled();
        // Each line becomes a row of cell texts; for the seeded head 2 that gives two account-wise
        // and two department-wise rows.
        view.accountwise = EditorLines::cellsOf(*editor->lvwAccountwise);
        view.departmentwise = EditorLines::cellsOf(*editor->lvwDepartmentwise);
        // Read before reject, so any prompt raised after the editor closes is left out of this
        // count.
        view.messagesBefore = int(prompter.prompts().size());
        editor->reject();
    });
}

// Adds the kind column with one budget row and one target row; used by every data function that
// varies nothing but the kind.
void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("budget") << Kind::Budget;
    QTest::newRow("target") << Kind::Target;
}

// Company 1's head 2 with its lines stored out of detail order, and company 2's
// head of the same number with lines of its own.
void addHeadWithLines(HeadsFixture &fixture)
{
    // Company 1 gets heads 1 and 2, so after a deletion the list still has a row to select.
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration", 2);
    // Each link is detail:account, optionally followed by :department. The editor lists those
    // without a department account-wise (101, then 103) and those with one department-wise
    // (102/11, then 104/12), each side numbered 1 and 2 in detail order.
    fixture.addLinks(2, {"4:104:12", "1:101", "3:102:11", "2:103"});
    fixture.addHead(2, "OTH", "Other company's", 3, 2);
    // The same head number in company 2, with its own links, so tests can show that only the
    // session company's rows are read or removed.
    fixture.addLinks(2, {"1:201", "2:201:21"}, 2);
    // Fills the browser's list and selects head 2, so Edit and Delete act on ADM.
    fixture.listHeads();
    fixture.selectHead(2);
}

// A use of head 2 of company 1 by the allocation or fixation screens.
void useHead(HeadsFixture &fixture, Kind kind, int company = 1)
{
    // Adds one allocation or fixation detail row naming head 2 for the given company; with the
    // default company 1 it makes the selected head count as in use.
    if (kind == Kind::Budget)
        fixture.db().exec(QString("insert into budgetallocationdetail (badCompanyID, badBudgetHeadID) values (%1, 2)")
                              .arg(company));
    else
        fixture.db().exec(QString("insert into targetfixationdetail (tfdCompanyID, tfdTargetID) values (%1, 2)")
                              .arg(company));
}

}

// The browser's New, Edit and Delete: the editor they prepare and the heads they remove.
class MasterCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newOpensAnEmptyEditor_data();
    void newOpensAnEmptyEditor();
    void newHeadReachesTheList();
    void editLoadsHeadAndLines_data();
    void editLoadsHeadAndLines();
    void editOfAHeadInUse_data();
    void editOfAHeadInUse();
    void editOfAHeadNoLongerThere_data();
    void editOfAHeadNoLongerThere();
    void editFailureIsReported();
    void deleteRefusedWhileInUse_data();
    void deleteRefusedWhileInUse();
    void deleteAllowedWhenAnotherCompanyUsesTheId_data();
    void deleteAllowedWhenAnotherCompanyUsesTheId();
    void deleteAsksFirst();
    void deleteRemovesHeadAndLines_data();
    void deleteRemovesHeadAndLines();
    void deleteFailureKeepsHeadAndLines_data();
    void deleteFailureKeepsHeadAndLines();
};

// Runs before every test, so errorLog() returns only the current test's entries.
void MasterCommandsTest::init()
{
    QFile::remove(ErrorDetails::logFilePath());
}

void MasterCommandsTest::newOpensAnEmptyEditor_data()
{
    addKinds();
}

void MasterCommandsTest::newOpensAnEmptyEditor()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    // Preset to "E" so the check below proves that New sets the flag to "N" itself.
    fixture.session().browser.GStrMasterNewEditFlag = "E";
    ModalScripts scripts;
    EditorView view;
    viewAndClose(scripts, view, fixture.prompter());

    // The click returns only after the modal editor closes; the scripted handler has filled the
    // view and rejected it by then.
    fixture.browser().cmdnew->click();

    // No prompt or other dialog comes before or after the editor.
    QCOMPARE(scripts.shown(), QStringList{"frmBudandTarget"});
    QCOMPARE(fixture.session().browser.GStrMasterNewEditFlag, QString("N"));
    QCOMPARE(view.caption, fixture.word());
    QCOMPARE(view.codeLabel, "&" + fixture.word() + " Code");
    QCOMPARE(view.headLabel, fixture.word() + " &Head");
    QCOMPARE(view.code, QString());
    QCOMPARE(view.head, QString());
    QCOMPARE(view.currency, QString());
    QVERIFY(view.okEnabled);
    QCOMPARE(view.accountwise, Lines{});
    QCOMPARE(view.departmentwise, Lines{});
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

// The list showed no head: the saved one fills its empty row and Edit, Delete and Preview come on.
void MasterCommandsTest::newHeadReachesTheList()
{
    // No heads are seeded, so the list shows its single empty row and only New is enabled.
    HeadsFixture fixture;
    frmMaster &browser = fixture.browser();
    browser.show();
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    QCOMPARE(BrowserFixture::enabledCommands(browser), QString("N"));
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        // The third argument shows up as the third field of head(1), after code and head.
        HeadsFixture::fillHeader(*editor, "NEW", "New head", 3);
        HeadsFixture::addAccountLine(*editor, "101");
        HeadsFixture::addDepartmentLine(*editor, "104", "12");
        editor->cmdOK->click();
    });

    browser.cmdnew->click();

    QVERIFY(fixture.prompter().prompts().isEmpty());
    QCOMPARE(fixture.head(1), QString("NEW|New head|3"));
    // Lines are numbered 1 and 2 in the order added; the account line has no department, shown as
    // "-".
    QCOMPARE(fixture.links(1), (QStringList{"1:101:-", "2:104:12"}));
    QCOMPARE(fixture.listedIds(), QStringList{"1"});
    // The saved head takes row 1, the row that stood empty, rather than a new row being appended.
    QCOMPARE(browser.FlexMaster->TextMatrix(1, 1), QString("NEW"));
    QCOMPARE(BrowserFixture::enabledCommands(browser), QString("NEDP"));
}

void MasterCommandsTest::editLoadsHeadAndLines_data()
{
    // The expected department-wise rows differ only in the currency column, which comes from a
    // different source for each kind.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Lines>("departmentwise");

    // A budget's department-wise line shows the department's currency, a target's the account's.
    QTest::newRow("budget") << Kind::Budget
                            << Lines{{"1", "Rent", "Head Office", "102", "11", "EUR"},
                                     {"2", "Wages", "Branch", "104", "12", "$"}};
    QTest::newRow("target") << Kind::Target
                            << Lines{{"1", "Rent", "Head Office", "102", "11", "$"},
                                     {"2", "Wages", "Branch", "104", "12", "EUR"}};
}

void MasterCommandsTest::editLoadsHeadAndLines()
{
    QFETCH(Kind, kind);
    QFETCH(Lines, departmentwise);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    ModalScripts scripts;
    EditorView view;
    viewAndClose(scripts, view, fixture.prompter());

    fixture.browser().CmdEdit->click();

    QCOMPARE(scripts.shown(), QStringList{"frmBudandTarget"});
    // Nothing presets the flag here; Edit sets "E" itself.
    QCOMPARE(fixture.session().browser.GStrMasterNewEditFlag, QString("E"));
    QCOMPARE(view.caption, fixture.word());
    QCOMPARE(view.codeLabel, "&" + fixture.word() + " Code");
    QCOMPARE(view.headLabel, fixture.word() + " &Head");
    QCOMPARE(view.code, QString("ADM"));
    QCOMPARE(view.head, QString("Administration"));
    QCOMPARE(view.currency, QString("Dollar"));
    QVERIFY(view.okEnabled);
    // 103 is a bank account: only income and expense accounts are described.
    QCOMPARE(view.accountwise, (Lines{{"1", "Sales", "101", "Rs"}, {"2", "", "103", "Rs"}}));
    QCOMPARE(view.departmentwise, departmentwise);
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void MasterCommandsTest::editOfAHeadInUse_data()
{
    QTest::addColumn<Kind>("kind");
    // A use by company 2 must not stop company 1's target head from being saved.
    QTest::addColumn<int>("usedBy");   // the company whose allocation or fixation names head 2
    QTest::addColumn<QString>("message");

    // An empty message means no prompt is expected and OK stays enabled.
    QTest::newRow("budget with allocations") << Kind::Budget << 1 << "This Budget Code Used already ";
    QTest::newRow("fixed target") << Kind::Target << 1 << "Target fixation for selected target exist Can't be edited";
    QTest::newRow("target fixed in another company") << Kind::Target << 2 << "";
}

// The head is shown with its lines, but it cannot be saved.
void MasterCommandsTest::editOfAHeadInUse()
{
    QFETCH(Kind, kind);
    QFETCH(int, usedBy);
    QFETCH(QString, message);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    useHead(fixture, kind, usedBy);
    ModalScripts scripts;
    EditorView view;
    viewAndClose(scripts, view, fixture.prompter());

    fixture.browser().CmdEdit->click();

    QCOMPARE(scripts.shown(), QStringList{"frmBudandTarget"});
    // Exactly the expected message is shown, or none at all.
    QCOMPARE(fixture.prompter().texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(view.messagesBefore, int(fixture.prompter().prompts().size()));
    for (const Prompt &prompt : fixture.prompter().prompts()) {
        QCOMPARE(prompt.icon, MsgIcon::Information);
        QCOMPARE(prompt.title, title);
    }
    // OK is disabled exactly when a refusal was shown.
    QCOMPARE(view.okEnabled, message.isEmpty());
    QCOMPARE(view.code, QString("ADM"));
    // The lines load even though saving is refused.
    QCOMPARE(view.accountwise.size(), 2);
    QCOMPARE(view.departmentwise.size(), 2);
}

void MasterCommandsTest::editOfAHeadNoLongerThere_data()
{
    addKinds();
}

// Another user deleted the head after the list was filled: the user is told,
// no empty editor comes up, and the list no longer shows the head.
void MasterCommandsTest::editOfAHeadNoLongerThere()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    // Both deletes go straight to the database, so the browser's list still shows head 2 when Edit
    // is clicked; the first removes every link of company 1.
    fixture.db().exec("delete from " + fixture.linkTable() + " where " + fixture.linkColumn("CompanyID") + " = 1");
    fixture.db().exec("delete from " + fixture.masterTable() + " where CompanyID = 1 and " + fixture.idColumn() + " = 2");
    ModalScripts scripts;

    fixture.browser().CmdEdit->click();

    QCOMPARE(scripts.shown(), QStringList{});
    QCOMPARE(fixture.prompter().texts(), QStringList{ShownText::headDeleted(fixture.word())});
    // After telling the user, the browser refills its list: only head 1 is left.
    QCOMPARE(fixture.listedIds(), QStringList{"1"});
}

// The error component reports the failure and shows its description, once.
void MasterCommandsTest::editFailureIsReported()
{
    HeadsFixture fixture;
    addHeadWithLines(fixture);
    // With the link table gone, loading head 2's account lines fails inside CmdEdit.
    fixture.db().exec("drop table BudgetAccountsLink");
    ModalScripts scripts;

    fixture.browser().CmdEdit->click();

    // The failure stops Edit before the editor comes up.
    QCOMPARE(scripts.shown(), QStringList{});
    const QList<Prompt> &prompts = fixture.prompter().prompts();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts[0].icon, MsgIcon::Critical);
    QCOMPARE(prompts[0].title, title);
    QVERIFY2(prompts[0].text.contains("budgetaccountslink", Qt::CaseInsensitive), qPrintable(prompts[0].text));
    // The logged entry carries these tab-separated fields: form, user, handler, and the number
    // that follows them.
    QVERIFY2(errorLog().contains("frmMaster\tadmin\tCmdEdit_Click\t17900\t"), qPrintable(errorLog()));
}

void MasterCommandsTest::deleteRefusedWhileInUse_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");

    // Both texts are checked exactly, including the blank before the comma and the trailing blank.
    QTest::newRow("budget with allocations") << Kind::Budget << "This Budget Code Used already ,User can't delete ";
    QTest::newRow("fixed target") << Kind::Target << "This Target Code Used already ,User can't delete ";
}

// Another company's allocation or fixation of its own head 2 does not hold this company's head 2.
void MasterCommandsTest::deleteAllowedWhenAnotherCompanyUsesTheId_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("budget") << Kind::Budget;
    QTest::newRow("target") << Kind::Target;
}

void MasterCommandsTest::deleteAllowedWhenAnotherCompanyUsesTheId()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    // Company 2's detail row names head 2, the same number as company 1's selected head.
    useHead(fixture, kind, 2);
    fixture.prompter().answer(MsgResult::Yes);

    fixture.browser().CmdDelete->click();

    // The only prompt is the confirmation; no refusal comes before it.
    QCOMPARE(fixture.prompter().prompts().size(), 1);
    QVERIFY(fixture.prompter().texts().constFirst().startsWith("Are you sure want to delete the entry - "));
}

void MasterCommandsTest::deleteRefusedWhileInUse()
{
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    // Company 1's use of head 2 blocks the delete before any confirmation is asked.
    useHead(fixture, kind);
    const QStringList before = fixture.snapshot();

    fixture.browser().CmdDelete->click();

    // A single prompt: the refusal itself, with no confirmation.
    QCOMPARE(fixture.prompter().texts(), QStringList{message});
    QCOMPARE(fixture.prompter().prompts().constFirst().icon, MsgIcon::Information);
    // No head or line is touched when the delete is refused.
    QCOMPARE(fixture.snapshot(), before);
}

void MasterCommandsTest::deleteAsksFirst()
{
    HeadsFixture fixture;
    addHeadWithLines(fixture);
    const QStringList before = fixture.snapshot();
    // The scripted answer to the confirmation; No must leave everything as it was.
    fixture.prompter().answer(MsgResult::No);

    fixture.browser().CmdDelete->click();

    QCOMPARE(fixture.prompter().prompts().size(), 1);
    const Prompt &prompt = fixture.prompter().prompts().constFirst();
    // The prompt names the selected head by its code.
    QCOMPARE(prompt.text, QString("Are you sure want to delete the entry - ADM"));
    QCOMPARE(prompt.buttons, MsgButtons::YesNo);
    QCOMPARE(prompt.icon, MsgIcon::Critical);
    QCOMPARE(prompt.defaultButton, 2);
    QCOMPARE(prompt.title, title);
    QCOMPARE(fixture.snapshot(), before);
}

void MasterCommandsTest::deleteRemovesHeadAndLines_data()
{
    addKinds();
}

// Only the selected head of the session's company goes, with its lines; a use
// of the other kind of head with the same number does not keep it.
void MasterCommandsTest::deleteRemovesHeadAndLines()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    // Head 1 gets a line, so the second delete shows that a head's lines go with it.
    fixture.addLinks(1, {"1:104"});
    // A use by the other kind's detail table, such as a target fixation when budgets are deleted,
    // must not block the delete.
    useHead(fixture, kind == Kind::Budget ? Kind::Target : Kind::Budget);
    frmMaster &browser = fixture.browser();
    fixture.prompter().answer(MsgResult::Yes);

    browser.CmdDelete->click();

    QCOMPARE(fixture.prompter().prompts().size(), 1);
    QCOMPARE(fixture.head(2), QString());
    QCOMPARE(fixture.links(2), QStringList{});
    QCOMPARE(fixture.head(1), QString("MKT|Marketing|1"));
    QCOMPARE(fixture.links(1), QStringList{"1:104:-"});
    // Company 2's head of the same number keeps its row and both lines.
    QCOMPARE(fixture.head(2, 2), QString("OTH|Other company's|3"));
    QCOMPARE(fixture.links(2, 2), (QStringList{"1:201:-", "2:201:21"}));
    // After the delete the list is refilled and selects head 1, the only one left.
    QCOMPARE(fixture.listedIds(), QStringList{"1"});
    // Preview is left out of this comparison; only New, Edit and Delete are checked.
    QCOMPARE(BrowserFixture::enabledCommands(browser).remove('P'), QString("NED"));

    // A second Yes is scripted, since each delete asks again.
    fixture.prompter().answer(MsgResult::Yes);
    browser.CmdDelete->click();

    QCOMPARE(fixture.head(1), QString());
    QCOMPARE(fixture.links(1), QStringList{});
    // Once the last head is gone the list shows one empty row, as an empty list does, and only New
    // remains.
    QCOMPARE(fixture.listedIds(), QStringList{""});
    QCOMPARE(BrowserFixture::enabledCommands(browser).remove('P'), QString("N"));
}

void MasterCommandsTest::deleteFailureKeepsHeadAndLines_data()
{
    addKinds();
}

// The lines go first; when the head then cannot go, its lines come back.
void MasterCommandsTest::deleteFailureKeepsHeadAndLines()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    // Head deletion is made to fail after the lines have already been removed.
    fixture.refuseDeletingHeads();
    const QStringList before = fixture.snapshot();
    fixture.prompter().answer(MsgResult::Yes);

    fixture.browser().CmdDelete->click();

    // The lines removed before the failure are back, so the snapshot matches the one taken before.
    QCOMPARE(fixture.snapshot(), before);
    QCOMPARE(fixture.links(2).size(), 4);
    QCOMPARE(fixture.listedIds(), (QStringList{"1", "2"}));
    // Not a head in use: the failure is shown in its own words, once.
    const QList<Prompt> &prompts = fixture.prompter().prompts();
    // The confirmation, then the failure message.
    QCOMPARE(prompts.size(), 2);
    QVERIFY2(prompts[1].text.contains("heads are kept"), qPrintable(prompts[1].text));
    QVERIFY2(errorLog().contains("frmMaster\tadmin\tCmdDelete_Click\t17900\t"), qPrintable(errorLog()));
    // The connection is free again: the next statement of the session runs.
    fixture.listHeads();
    QCOMPARE(fixture.listedIds(), (QStringList{"1", "2"}));
}

QTEST_MAIN(MasterCommandsTest)
#include "tst_mastercommands.moc"
