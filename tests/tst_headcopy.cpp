/*
 * Tests the browser's Copy command for budget and target heads. `HeadsFixture` seeds heads, links
 * and the browser. `ModalScripts` runs a script on the editor dialog when it opens, found by its
 * class name. Inside that script, `noteView` records what the editor shows before the script
 * fills, saves or closes it. Comparing `fixture.snapshot()` before and after proves that a closed
 * or refused copy writes nothing, and that a saved copy leaves the copied head alone.
 */
#include "EditorLines.h"
#include "HeadsFixture.h"
#include "ModalScripts.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using Kind = HeadsFixture::Kind;
using Lines = QList<QStringList>;

// What the user meets in the editor that Copy opens.
struct CopyView
{
    // These are the fields the test reads back after the editor has closed, so they must be copied
    // while the dialog is still open.
    QString caption;
    QString word;   // the kind the editor takes from its caption
    QString code;
    QString head;
    QString currency;
    bool okEnabled = false;
    bool currencyEnabled = false;
    // The object name of the widget holding the focus, or empty when none does.
    QString focus;
    Lines accountwise;
    Lines departmentwise;
    // The prompter's texts as they stood when the editor opened, so any message given before the
    // editor appeared.
    QStringList messagesBefore;
};

// Must be called from inside the dialog's script: it reads the open editor's controls and the
// prompter at that moment.
void noteView(frmBudandTarget &editor, CopyView &view, const ScriptedPrompter &prompter)
{
    view.caption = editor.windowTitle();
    view.word = editor.strbudgettarget;
    view.code = editor.txtBudgetcode->text();
    view.head = editor.txtBudgethead->text();
    view.currency = editor.cbocurrency->currentText();
    view.okEnabled = editor.cmdOK->isEnabled();
    view.currencyEnabled = editor.cbocurrency->isEnabled();
    // `focusWidget()` can be null, and then the focus is recorded as an empty string.
    view.focus = editor.focusWidget() ? editor.focusWidget()->objectName() : QString();
    view.accountwise = EditorLines::cellsOf(*editor.lvwAccountwise);
    view.departmentwise = EditorLines::cellsOf(*editor.lvwDepartmentwise);
    view.messagesBefore = prompter.texts();
}

// Head 2 "ADM" in dollars with two account-wise and two department-wise lines,
// selected in the browser; company 2 has a head 2 of its own.
void addHeadWithLines(HeadsFixture &fixture)
{
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration", 2);
    // Each link is "line:account" or "line:account:department". Read back, a link without a
    // department shows "-" in third place.
    fixture.addLinks(2, {"1:101", "2:104", "3:102:11", "4:102:12"});
    // Company 2 gets its own head with id 2, so a copy that reads or writes by id alone would pick
    // up the wrong company's lines.
    fixture.addHead(2, "OTH", "Other company's", 3, 2);
    fixture.addLinks(2, {"1:201", "2:201:21"}, 2);
    fixture.listHeads();
    // Copy acts on the browser's selected head, ADM.
    fixture.selectHead(2);
}

// Adds a company 1 allocation row for a budget, or a fixation row for a target, naming head `id`,
// which makes that head in use.
void useHead(HeadsFixture &fixture, int id)
{
    if (fixture.kind() == Kind::Budget)
        fixture.db().exec(QString("insert into budgetallocationdetail (badCompanyID, badBudgetHeadID) values (1, %1)").arg(id));
    else
        fixture.db().exec(QString("insert into targetfixationdetail (tfdCompanyID, tfdTargetID) values (1, %1)").arg(id));
}

// The shared `_data` for tests that vary only by kind.
void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("budget") << Kind::Budget;
    QTest::newRow("target") << Kind::Target;
}

}

// The browser's Copy: a new head that starts with the selected head's currency
// and lines, saved by the ordinary save of a new head.
class HeadCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void opensANewHeadWithTheLines_data() { addKinds(); }
    void opensANewHeadWithTheLines();
    void savedCopyIsANewHead_data() { addKinds(); }
    void savedCopyIsANewHead();
    void closingWritesNothing_data();
    void closingWritesNothing();
    void copyMeetsTheSavesChecks_data();
    void copyMeetsTheSavesChecks();
    void copyOfAHeadInUse_data() { addKinds(); }
    void copyOfAHeadInUse();
    void unsoundLinesAreLeftOut();
    void copyOfADeletedHead();
};

void HeadCopyTest::opensANewHeadWithTheLines()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    // Set to "E" beforehand, so the check below proves that Copy itself switches the browser to a
    // new head.
    fixture.session().browser.GStrMasterNewEditFlag = "E";
    ModalScripts scripts;
    CopyView view;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        noteView(*static_cast<frmBudandTarget *>(dialog), view, fixture.prompter());
        dialog->reject();
    });
    const QStringList before = fixture.snapshot();

    fixture.browser().cmdCopy->click();

    QCOMPARE(scripts.shown(), QStringList{"frmBudandTarget"});
    QCOMPARE(fixture.session().browser.GStrMasterNewEditFlag, QString("N"));
    // The caption is the kind's word followed by " — copy of " and the copied code.
    QCOMPARE(view.caption, fixture.word() + QString::fromUtf8(" \u2014 copy of ADM"));
    QCOMPARE(view.word, fixture.word());
    // Code and head start empty, so the copy cannot clash with the copied head.
    QCOMPARE(view.code, QString());
    QCOMPARE(view.head, QString());
    QCOMPARE(view.currency, QString("Dollar"));
    QVERIFY(view.okEnabled);
    QCOMPARE(view.focus, QString("txtBudgetcode"));
    // The lines as Edit loads them: a budget's department-wise line in its department's currency.
    QCOMPARE(view.accountwise, (Lines{{"1", "Sales", "101", "Rs"}, {"2", "Wages", "104", "EUR"}}));
    const bool budget = kind == Kind::Budget;
    QCOMPARE(view.departmentwise, (Lines{{"1", "Rent", "Head Office", "102", "11", budget ? "EUR" : "$"},
                                         {"2", "Rent", "Branch", "102", "12", "$"}}));
    // Opening the copy asks no question and, since the editor is rejected, writes nothing.
    QVERIFY(fixture.prompter().prompts().isEmpty());
    QCOMPARE(fixture.snapshot(), before);
}

void HeadCopyTest::savedCopyIsANewHead()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        editor->txtBudgetcode->setText("ADM-2");
        editor->txtBudgethead->setText("Administration, second site");
        editor->cmdOK->click();
    });

    fixture.browser().cmdCopy->click();

    QVERIFY2(fixture.prompter().prompts().isEmpty(), qPrintable(fixture.prompter().texts().join('\n')));
    // The copy is stored as head 3 with the copied currency and all four lines.
    QCOMPARE(fixture.head(3), QString("ADM-2|Administration, second site|2"));
    QCOMPARE(fixture.links(3), (QStringList{"1:101:-", "2:104:-", "3:102:11", "4:102:12"}));
    // The copied head and company 2's head 2 keep their data and lines.
    QCOMPARE(fixture.head(2), QString("ADM|Administration|2"));
    QCOMPARE(fixture.links(2), (QStringList{"1:101:-", "2:104:-", "3:102:11", "4:102:12"}));
    QCOMPARE(fixture.links(2, 2), (QStringList{"1:201:-", "2:201:21"}));
    QCOMPARE(fixture.listedIds(), (QStringList{"1", "2", "3"}));
    // After the save, the browser's current row shows the new code in column 1.
    QCOMPARE(fixture.browser().FlexMaster->TextMatrix(fixture.browser().FlexMaster->Row(), 1), QString("ADM-2"));
    // The audit keeps the kind's word, as for any new head, not the copy's window title.
    QCOMPARE(fixture.audit(), kind == Kind::Target ? QStringList{"1|2202|Target|ADM-2|N"} : QStringList{});
}

void HeadCopyTest::closingWritesNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("messages");

    // Untouched, the copy closes without a question; with a code typed it asks, and No discards it.
    QTest::newRow("budget untouched") << Kind::Budget << "" << QStringList{};
    // The data rows cover both kinds, with and without a typed code.
    QTest::newRow("target untouched") << Kind::Target << "" << QStringList{};
    QTest::newRow("budget with a code") << Kind::Budget << "NEW" << QStringList{"Save Changes?"};
    QTest::newRow("target with a code") << Kind::Target << "NEW" << QStringList{"Save Changes?"};
}

void HeadCopyTest::closingWritesNothing()
{
    QFETCH(Kind, kind);
    QFETCH(QString, code);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    // The answer is given before Copy runs, so the "Save Changes?" question gets No.
    fixture.prompter().answer(MsgResult::No);
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [code](QDialog *dialog) {
        static_cast<frmBudandTarget *>(dialog)->txtBudgetcode->setText(code);
        static_cast<frmBudandTarget *>(dialog)->cmdCancel->click();
    });
    const QStringList before = fixture.snapshot();

    fixture.browser().cmdCopy->click();

    QTEST(fixture.prompter().texts(), "messages");
    QCOMPARE(fixture.snapshot(), before);
    QCOMPARE(fixture.listedIds(), (QStringList{"1", "2"}));
}

void HeadCopyTest::copyMeetsTheSavesChecks_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("message");

    QTest::newRow("budget, no code") << Kind::Budget << "" << "Copy" << "Enter Budget code";
    // "adm" clashes with "ADM": the code check ignores case.
    QTest::newRow("budget, the copied code") << Kind::Budget << "adm" << "Copy" << "Budget code already existed";
    // Likewise the head check: "ADMINISTRATION" clashes with "Administration".
    QTest::newRow("target, the copied head") << Kind::Target << "NEW" << "ADMINISTRATION" << "Target head already existed";
    // The quote in the code does not disturb the check: the head clashes with head 1's
    // "Marketing".
    QTest::newRow("target, a quote") << Kind::Target << "MKT'" << "Marketing" << "Target head already existed";
}

// The copy is saved as a new head: every check of that save applies, the copied head's own code and head included.
void HeadCopyTest::copyMeetsTheSavesChecks()
{
    QFETCH(Kind, kind);
    QFETCH(QString, code);
    QFETCH(QString, head);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    bool okStaysEnabled = false;
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        editor->txtBudgetcode->setText(code);
        editor->txtBudgethead->setText(head);
        editor->cmdOK->click();
        // Read right after OK: a refused save leaves the editor open with OK enabled.
        okStaysEnabled = editor->cmdOK->isEnabled() && editor->isVisible();
        // Given only after OK, so the refusal is the first message and the later question on
        // Cancel gets No.
        fixture.prompter().answer(MsgResult::No);
        editor->cmdCancel->click();
    });
    const QStringList before = fixture.snapshot();

    fixture.browser().cmdCopy->click();

    QVERIFY(okStaysEnabled);
    // Only the first message is compared: the refusal that OK produced.
    QTEST(fixture.prompter().texts().value(0), "message");
    QCOMPARE(fixture.snapshot(), before);
}

// What locks the stored head (its allocations, its fixation) does not lock a new head started from it.
void HeadCopyTest::copyOfAHeadInUse()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addHeadWithLines(fixture);
    // Head 2 gets an allocation or fixation before the copy starts, so it is in use.
    useHead(fixture, 2);
    CopyView view;
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        noteView(*editor, view, fixture.prompter());
        editor->txtBudgetcode->setText("ADM-2");
        editor->txtBudgethead->setText("Administration 2");
        editor->cmdOK->click();
    });

    fixture.browser().cmdCopy->click();

    QCOMPARE(view.messagesBefore, QStringList{});
    QVERIFY(view.okEnabled);
    // The currency stays editable in the copy, and no warning is shown before the editor.
    QVERIFY(view.currencyEnabled);
    QVERIFY(fixture.prompter().prompts().isEmpty());
    QCOMPARE(fixture.head(3), QString("ADM-2|Administration 2|2"));
    QCOMPARE(fixture.links(3).size(), 4);
}

// A head stored by other means with lines the picker never lets stand together:
// the copy takes each account once, as the picker would have, and says so.
// Lines the picker would not let stand: an account repeated, an account that is
// no longer income or expense (103 is the bank), a department that is gone (99).
void HeadCopyTest::unsoundLinesAreLeftOut()
{
    HeadsFixture fixture;
    fixture.addHead(5, "DUP", "Repeated lines");
    fixture.addLinks(5, {"1:101", "2:102:11", "3:101", "4:102:11", "5:101:12", "6:102:12", "7:104", "8:103", "9:104:99"});
    fixture.listHeads();
    fixture.selectHead(5);
    CopyView view;
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        noteView(*editor, view, fixture.prompter());
        editor->txtBudgetcode->setText("CLEAN");
        editor->txtBudgethead->setText("Clean lines");
        editor->cmdOK->click();
    });

    fixture.browser().cmdCopy->click();

    QCOMPARE(view.messagesBefore,
             QStringList{"5 of the copied head's lines were left out of the copy: each repeated an account of "
                         "another line, or named an account or department that can no longer be chosen."});
    // The kept lines are numbered afresh from 1 in the editor.
    QCOMPARE(view.accountwise, (Lines{{"1", "Sales", "101", "Rs"}, {"2", "Wages", "104", "EUR"}}));
    QCOMPARE(view.departmentwise, (Lines{{"1", "Rent", "Head Office", "102", "11", "EUR"},
                                         {"2", "Rent", "Branch", "102", "12", "$"}}));
    // The saved copy, head 6, keeps the four sound lines, while head 5 keeps all nine.
    QCOMPARE(fixture.links(6), (QStringList{"1:101:-", "2:104:-", "3:102:11", "4:102:12"}));
    QCOMPARE(fixture.links(5).size(), 9);
}

void HeadCopyTest::copyOfADeletedHead()
{
    HeadsFixture fixture(Kind::Target);
    addHeadWithLines(fixture);
    // The head and its links are deleted after the browser listed it, as another user's delete
    // would do.
    fixture.db().exec("delete from targetaccountslink where tacCompanyID = 1 and tacTargetID = 2");
    fixture.db().exec("delete from targetmaster where CompanyID = 1 and TargetID = 2");
    ModalScripts scripts;

    fixture.browser().cmdCopy->click();

    // No editor opens; the user is told, and the list is refreshed without the head.
    QCOMPARE(scripts.shown(), QStringList{});
    QCOMPARE(fixture.prompter().texts(),
             QStringList{"This target head was deleted by another user. It is no longer in the list."});
    QCOMPARE(fixture.listedIds(), QStringList{"1"});
}

QTEST_MAIN(HeadCopyTest)
#include "tst_headcopy.moc"
