/*
 * Exercises HeadSave::run on an editor window and a browser list that HeadsFixture builds. It
 * checks the outcome, the prompts shown, where focus lands, the stored heads and links, the audit
 * records and the browser grid. TakenIds takes the place of the common data component in the
 * registry and hands out an id already in use a set number of times, which drives the id retries
 * and the rerun of the whole save. init removes the error log, so errorLog() reads only what the
 * current test wrote. The last test runs two saver processes at once and counts what reaches the
 * database.
 */
#include "HeadsFixture.h"
#include "ShownTexts.h"
#include "TestSession.h"
#include "data/ConflictRetry.h"
#include "editor/HeadSave.h"
#include "session/LineColumns.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "data/ProgIds.h"
#include "base/ComponentRegistry.h"
#include "session/Session.h"
#include "suite/ErrorDetails.h"
#include "suite/clscommondb.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(HeadsFixture::Kind)

namespace {

using Kind = HeadsFixture::Kind;

// Every prompt a save shows must carry this title.
const QString title = QStringLiteral("Orvane Vendral Ver 5.0");

// One grid row as its cell texts, left to right, so a whole row compares at once.
QStringList gridRow(const FlexGrid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

// The common data component of a user who is handed, so many times, the id
// of a head that another user has just saved.
class TakenIds : public clscommondb
{
public:
    // times is held by reference, so the test can see afterwards how many taken ids were left
    // unused.
    TakenIds(int &times, int takenId)
        : m_times(times)
        , m_takenId(takenId)
    {
    }

    // While times lasts, returns the taken id without reading the database. After that it defers
    // to the base, so the save finally gets a free id.
    double fnGetNextMaxNo(const QString &column, const QString &condition, const QVariantList &values) override
    {
        if (m_times <= 0)
            return clscommondb::fnGetNextMaxNo(column, condition, values);
        --m_times;
        return m_takenId;
    }

private:
    int &m_times;
    int m_takenId;
};

// Data for tests that run once for each kind.
void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("budget") << Kind::Budget;
    QTest::newRow("target") << Kind::Target;
}

}

// The editor's save: the order of its checks, the clash rules, and the head
// with its links written in one transaction or not at all.
class HeadSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void validationOrder_data();
    void validationOrder();
    void unknownInterfaceWritesNothing();
    void newHeadWithItsLinks_data();
    void newHeadWithItsLinks();
    void changedHeadRewritesItsLinks_data();
    void changedHeadRewritesItsLinks();
    void clashes_data();
    void clashes();
    void failedLinkLeavesDatabaseAsBefore_data();
    void failedLinkLeavesDatabaseAsBefore();
    void moreLinesThanDetailNumbers();
    void idTakenMeanwhile_data();
    void idTakenMeanwhile();
    void twoProcessesSavingAtOnce();
};

void HeadSaveTest::init()
{
    QFile::remove(ErrorDetails::logFilePath());
}

// A currency of -1 leaves none chosen; lines is the number of account lines added.
void HeadSaveTest::validationOrder_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("currency");
    QTest::addColumn<QString>("head");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");   // empty: the focus stays where it was

    // The code is checked first, so the empty head and the missing lines go unreported.
    QTest::newRow("empty code first") << "Budget" << "" << -1 << "" << 0 << "Enter Budget code" << "txtBudgetcode";
    QTest::newRow("code of blanks is no code") << "Budget" << "  " << -1 << "" << 0 << "Enter Budget code"
                                               << "txtBudgetcode";
    // The currency is checked before the head, though the head is empty as well.
    QTest::newRow("currency before head") << "Budget" << "C1" << -1 << "" << 1 << "Select Budget Currency"
                                          << "cbocurrency";
    QTest::newRow("head before lines") << "Budget" << "C1" << 2 << "" << 0 << "Enter Budget head" << "txtBudgethead";
    QTest::newRow("head of blanks is no head") << "Budget" << "C1" << 2 << " " << 0 << "Enter Budget head"
                                               << "txtBudgethead";
    QTest::newRow("no lines") << "Budget" << "C1" << 2 << "H1" << 0 << "Please select Account" << "";
    QTest::newRow("word of a target") << "Target" << "" << -1 << "" << 0 << "Enter Target code" << "txtBudgetcode";
    // Only the exact caption "Budget" gives budget words, so lower-case "budget" reads as a
    // target.
    QTest::newRow("any other caption is a target") << "budget" << "C1" << -1 << "H1" << 1 << "Select Target Currency"
                                                   << "cbocurrency";
}

void HeadSaveTest::validationOrder()
{
    QFETCH(QString, caption);
    QFETCH(QString, code);
    QFETCH(int, currency);
    QFETCH(QString, head);
    QFETCH(int, lines);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    HeadsFixture fixture;
    auto editor = fixture.editor("N");
    editor->setWindowTitle(caption);
    editor->show();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    HeadsFixture::fillHeader(*editor, code, head, currency);
    for (int line = 0; line < lines; ++line)
        HeadsFixture::addAccountLine(*editor, "101");
    // Focus is parked on Cancel, so a check that moves no focus leaves it there, as an empty focus
    // column expects.
    editor->cmdCancel->setFocus();

    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Stopped);

    QCOMPARE(fixture.prompter().texts(), QStringList{message});
    const Prompt &prompt = fixture.prompter().prompts().constFirst();
    QCOMPARE(prompt.icon, MsgIcon::Information);
    QCOMPARE(prompt.buttons, MsgButtons::OK);
    QCOMPARE(prompt.title, title);
    QWidget *focused = QApplication::focusWidget();
    QWidget *expected = focus.isEmpty() ? editor->cmdCancel : editor->findChild<QWidget *>(focus);
    // The focus may sit on a child of the expected widget rather than on the widget itself.
    QVERIFY2(focused == expected || expected->isAncestorOf(focused), qPrintable(focused->objectName()));
    // A stopped save leaves OK enabled, so the user can try again.
    QVERIFY(editor->cmdOK->isEnabled());
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster"), 0);
}

void HeadSaveTest::unknownInterfaceWritesNothing()
{
    HeadsFixture fixture;
    auto editor = fixture.editor("N");
    HeadsFixture::fillHeader(*editor, "C1", "H1", 1);
    HeadsFixture::addAccountLine(*editor, "101");
    // HeadSave does not know interface id 8001, so the save returns Unknown without a prompt and
    // writes neither table.
    fixture.session().browser.gintInterfaceId = 8001;

    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Unknown);

    QVERIFY(fixture.prompter().prompts().isEmpty());
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster") + fixture.db().count("select count(*) from targetmaster"),
             0);
}

void HeadSaveTest::newHeadWithItsLinks_data()
{
    addKinds();
}

void HeadSaveTest::newHeadWithItsLinks()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    // Company 1 holds ids 1 and 3 and company 2 holds 7, so the new head gets 4, one above company
    // 1's largest, not 8.
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(3, "ADM", "Administration");
    fixture.addHead(7, "OTH", "Other company's", 1, 2);
    fixture.listHeads();
    auto editor = fixture.editor("N");
    // Padding around the code and head is trimmed before they are stored.
    HeadsFixture::fillHeader(*editor, "  NEW  ", " New head ", 2);
    HeadsFixture::addAccountLine(*editor, "102");
    HeadsFixture::addAccountLine(*editor, "101");
    HeadsFixture::addDepartmentLine(*editor, "104", "11");
    HeadsFixture::addDepartmentLine(*editor, "102", "12");
    // Details are numbered 1 to 5: account-wise lines first in list order, then department-wise
    // lines.
    HeadsFixture::addDepartmentLine(*editor, "101", "11");

    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Saved);

    QVERIFY(fixture.prompter().prompts().isEmpty());
    QCOMPARE(fixture.head(4), QString("NEW|New head|2"));
    QCOMPARE(fixture.links(4), (QStringList{"1:102:-", "2:101:-", "3:104:11", "4:102:12", "5:101:11"}));
    QCOMPARE(fixture.links(7, 2), QStringList{});
    // A saved head disables OK, so the same save cannot run twice.
    QVERIFY(!editor->cmdOK->isEnabled());
    const FlexGrid &grid = *fixture.browser().FlexMaster;
    // The header row and three heads make four rows, and the new head at row 3 is selected.
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(gridRow(grid, 3), (QStringList{"4", "NEW", "New head"}));
    QCOMPARE(grid.Row(), 3);
    // Only a target save writes an audit record, and it records the new code with edit flag N; a
    // budget save writes none.
    const QString audit = fixture.db().value("select count(*) from atrailmark where companyid = 1 and interfaceid = 2202 "
                                             "and caption = 'Target' and headcode = 'NEW' and editflag = 'N'");
    QCOMPARE(audit, QString(kind == Kind::Target ? "1" : "0"));
    QCOMPARE(fixture.db().count("select count(*) from atrailmark"), kind == Kind::Target ? 1 : 0);
}

void HeadSaveTest::changedHeadRewritesItsLinks_data()
{
    addKinds();
}

void HeadSaveTest::changedHeadRewritesItsLinks()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration");
    // Head 2 starts with details 4 and 9, so the rewritten links being numbered 1 to 3 proves the
    // old ones were removed.
    fixture.addLinks(2, {"4:101", "9:102:11"});
    // Ids are per company: the other company's head 2 must stay as it is.
    fixture.addHead(2, "ADM", "Administration", 3, 2);
    fixture.addLinks(2, {"1:201:21"}, 2);
    fixture.listHeads();
    fixture.selectHead(2);
    // Flag E edits the head selected in the browser, here head 2.
    auto editor = fixture.editor("E");
    HeadsFixture::fillHeader(*editor, "ADMIN", "Admin and staff", 2);
    HeadsFixture::addAccountLine(*editor, "104");
    HeadsFixture::addDepartmentLine(*editor, "102", "12");
    HeadsFixture::addDepartmentLine(*editor, "101", "11");

    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Saved);

    QVERIFY(fixture.prompter().prompts().isEmpty());
    QCOMPARE(fixture.head(2), QString("ADMIN|Admin and staff|2"));
    QCOMPARE(fixture.links(2), (QStringList{"1:104:-", "2:102:12", "3:101:11"}));
    QCOMPARE(fixture.head(2, 2), QString("ADM|Administration|3"));
    QCOMPARE(fixture.links(2, 2), QStringList{"1:201:21"});
    QCOMPARE(fixture.head(1), QString("MKT|Marketing|1"));
    const FlexGrid &grid = *fixture.browser().FlexMaster;
    // Still two heads: the changed head replaces its own row in place and adds none.
    QCOMPARE(grid.Rows(), 3);
    QCOMPARE(gridRow(grid, 2), (QStringList{"2", "ADMIN", "Admin and staff"}));
    QCOMPARE(gridRow(grid, 1), (QStringList{"1", "MKT", "Marketing"}));
    QCOMPARE(fixture.db().count("select count(*) from atrailmark where editflag = 'E' and headcode = 'ADMIN'"),
             kind == Kind::Target ? 1 : 0);
}

void HeadSaveTest::clashes_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("selected");   // the browser's row, for a change
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::addColumn<QString>("focus");

    // Company 1 has 1 MKT Marketing, 2 ADM Administration, 3 mkt Old marketing (an
    // old duplicate code), 4 Q'1 Quoted; company 2 has 9 NEW Fresh head.
    const auto budget = Kind::Budget;
    const auto target = Kind::Target;
    // Codes compare without regard to case, so adm meets ADM.
    QTest::newRow("new code in other case") << budget << "N" << 0 << "adm" << "Other" << "Budget code already existed"
                                            << "txtBudgetcode";
    QTest::newRow("new head in other case") << budget << "N" << 0 << "X1" << "ADMINISTRATION"
                                            << "Budget head already existed" << "txtBudgethead";
    // Company 2's NEW is no clash, because clashes are looked for only within the company.
    QTest::newRow("code and head of another company") << budget << "N" << 0 << "NEW" << "Fresh head" << "" << "";
    QTest::newRow("code with a quote saves") << budget << "N" << 0 << "O'NEIL" << "Neil's head" << "" << "";
    // The quoted code still finds Q'1, so a quote reaches the comparison as a plain character.
    QTest::newRow("quoted code of another head") << budget << "N" << 0 << "q'1" << "Other"
                                                 << "Budget code already existed" << "txtBudgetcode";
    // Keeping one's own code is no clash, though head 3 holds mkt.
    QTest::newRow("kept code that another head has") << budget << "E" << 1 << "MKT" << "Marketing 2" << "" << "";
    // A code changed only in case counts as changed and meets mkt on head 3.
    QTest::newRow("own code in other case that another head has")
        << budget << "E" << 1 << "Mkt" << "Marketing" << "Budget code already existed" << "txtBudgetcode";
    QTest::newRow("code changed to another head's") << budget << "E" << 1 << "ADM" << "Marketing"
                                                    << "Budget code already existed" << "txtBudgetcode";
    QTest::newRow("head changed to another head's") << budget << "E" << 2 << "ADM" << "marketing"
                                                    << "Budget head already existed" << "txtBudgethead";
    // A head that keeps both its own code and its own head saves without a clash.
    QTest::newRow("own code and head") << budget << "E" << 2 << "ADM" << "Administration" << "" << "";
    // Head 1 is found first, for the code that head 3 kept; head 4 has the new head.
    QTest::newRow("kept duplicate code, head of a later head")
        << budget << "E" << 3 << "mkt" << "Quoted" << "Budget head already existed" << "txtBudgethead";
    // The trailing blank is trimmed before the comparison, so "Adm " meets ADM.
    QTest::newRow("target new code") << target << "N" << 0 << "Adm " << "Other" << "Target code already existed"
                                     << "txtBudgetcode";
    QTest::newRow("target new head") << target << "N" << 0 << "X1" << "Administration"
                                     << "Target head already existed" << "txtBudgethead";
    // A target's clash message for a changed head capitalises Head, unlike the message for a new
    // head.
    QTest::newRow("target changed head") << target << "E" << 2 << "ADM" << "MARKETING" << "Target Head already existed"
                                         << "txtBudgethead";
    QTest::newRow("target code with a quote saves") << target << "N" << 0 << "O'NEIL" << "Neil's head" << "" << "";
    QTest::newRow("target kept code") << target << "E" << 1 << "MKT" << "Marketing 2" << "" << "";
    QTest::newRow("target kept duplicate code, head of a later head")
        << target << "E" << 3 << "mkt" << "quoted" << "Target Head already existed" << "txtBudgethead";
}

void HeadSaveTest::clashes()
{
    QFETCH(Kind, kind);
    QFETCH(QString, flag);
    QFETCH(int, selected);
    QFETCH(QString, code);
    QFETCH(QString, head);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    HeadsFixture fixture(kind);
    // Data stored before the database refused a repeated code.
    fixture.db().dropHeadIndexes();
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration");
    fixture.addHead(3, "mkt", "Old marketing");
    fixture.addHead(4, "Q'1", "Quoted");
    fixture.addHead(9, "NEW", "Fresh head", 1, 2);
    fixture.listHeads();
    // selected 0 means a new head; any other value is the browser row of the head being changed.
    if (selected)
        fixture.selectHead(selected);
    const QStringList before = fixture.snapshot();
    auto editor = fixture.editor(flag);
    editor->show();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    HeadsFixture::fillHeader(*editor, code, head, 1);
    HeadsFixture::addAccountLine(*editor, "101");

    const HeadSave::Outcome outcome = HeadSave(fixture.session(), *editor).run();

    if (message.isEmpty()) {
        QCOMPARE(outcome, HeadSave::Outcome::Saved);
        QVERIFY(fixture.prompter().prompts().isEmpty());
        // A new head in company 1 gets 5, one above its largest id, 4.
        const int id = selected ? selected : 5;
        QCOMPARE(fixture.head(id), code.trimmed() + '|' + head.trimmed() + "|1");
        QCOMPARE(fixture.links(id), QStringList{"1:101:-"});
        return;
    }
    QCOMPARE(outcome, HeadSave::Outcome::Stopped);
    QCOMPARE(fixture.prompter().texts(), QStringList{message});
    QCOMPARE(fixture.prompter().prompts().constFirst().icon, MsgIcon::Information);
    QWidget *expected = editor->findChild<QWidget *>(focus);
    // Focus must be exactly the field named in the message, not one of its children.
    QCOMPARE(QApplication::focusWidget(), expected);
    // A refused save leaves every table as it was before.
    QCOMPARE(fixture.snapshot(), before);
    QVERIFY(editor->cmdOK->isEnabled());
}

void HeadSaveTest::failedLinkLeavesDatabaseAsBefore_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("flag");

    QTest::newRow("new budget") << Kind::Budget << "N";
    QTest::newRow("changed budget") << Kind::Budget << "E";
    QTest::newRow("new target") << Kind::Target << "N";
    QTest::newRow("changed target") << Kind::Target << "E";
}

void HeadSaveTest::failedLinkLeavesDatabaseAsBefore()
{
    QFETCH(Kind, kind);
    QFETCH(QString, flag);
    HeadsFixture fixture(kind);
    fixture.addHead(2, "ADM", "Administration");
    fixture.addLinks(2, {"1:101", "2:102:11"});
    fixture.listHeads();
    fixture.selectHead(2);
    // The fixture makes the writing of a link with account 999 fail.
    fixture.refuseAccount(999);
    const QStringList before = fixture.snapshot();
    auto editor = fixture.editor(flag);
    HeadsFixture::fillHeader(*editor, "ADMIN", "Admin and staff", 3);
    HeadsFixture::addAccountLine(*editor, "104");
    HeadsFixture::addAccountLine(*editor, "102");
    // The failing line is the last one, so a save that stopped part way would leave the head and
    // the earlier links behind.
    HeadsFixture::addDepartmentLine(*editor, "999", "12");

    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Stopped);

    // A changed ADM keeps its old links, and a new head leaves no head 3 behind.
    QCOMPARE(fixture.snapshot(), before);
    QVERIFY(editor->cmdOK->isEnabled());
    // The browser still shows the head as it was before the save.
    QCOMPARE(gridRow(*fixture.browser().FlexMaster, 1), (QStringList{"2", "ADM", "Administration"}));
    // One message, the error component's, with the real cause.
    const QList<Prompt> &prompts = fixture.prompter().prompts();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts[0].icon, MsgIcon::Critical);
    QCOMPARE(prompts[0].buttons, MsgButtons::OK);
    QCOMPARE(prompts[0].title, title);
    // The message must carry the real cause: the refusal's name or the account id.
    QVERIFY2(prompts[0].text.contains("refused_account") || prompts[0].text.contains("999"), qPrintable(prompts[0].text));
    // The error log gains one tab-separated entry naming the form and cmdOK_Click.
    QVERIFY2(errorLog().contains("frmBudandTarget\tadmin\tcmdOK_Click\t17900\t"), qPrintable(errorLog()));
    // The connection is usable again: the same head saves once the line is mended.
    editor->lvwDepartmentwise->setSubItem(0, DepartmentwiseColumn::AccountID, "101");
    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Saved);
    // A new head takes 3, one above the largest id, 2, and a changed head keeps 2; details are
    // numbered from 1 either way.
    QCOMPARE(fixture.links(flag == "E" ? 2 : 3), (QStringList{"1:104:-", "2:102:-", "3:101:12"}));
}

// 20000 account-wise and 12768 department-wise lines make 32768, one more than a signed 16-bit
// number holds, so the save stops with Overflow and writes nothing.
void HeadSaveTest::moreLinesThanDetailNumbers()
{
    HeadsFixture fixture;
    auto editor = fixture.editor("N");
    HeadsFixture::fillHeader(*editor, "BIG", "Too many lines", 1);
    // 32768 lines in all, each list within the limit.
    for (int line = 0; line < 20000; ++line)
        HeadsFixture::addAccountLine(*editor, QString::number(100000 + line));
    for (int line = 0; line < 12768; ++line)
        HeadsFixture::addDepartmentLine(*editor, QString::number(200000 + line), "11");

    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Stopped);

    QCOMPARE(fixture.prompter().texts(), QStringList{"Overflow"});
    QCOMPARE(fixture.snapshot(), QStringList{});
    QVERIFY(editor->cmdOK->isEnabled());
}

void HeadSaveTest::idTakenMeanwhile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("saved");

    // times is how many ids in a row TakenIds hands out already taken.
    QTest::newRow("budget, once") << Kind::Budget << 1 << true;
    QTest::newRow("target, once") << Kind::Target << 1 << true;
    QTest::newRow("budget, as often as it is saved again") << Kind::Budget << HeadSave::MaxIdRetries << true;
    QTest::newRow("target, as often as it is saved again") << Kind::Target << HeadSave::MaxIdRetries << true;
    // The id retries used up, the whole save runs again (ConflictRetry), and saves.
    QTest::newRow("budget, once more") << Kind::Budget << HeadSave::MaxIdRetries + 1 << true;
    QTest::newRow("target, once more") << Kind::Target << HeadSave::MaxIdRetries + 1 << true;
    // 1000 outlasts the id retries and the reruns alike, so the save stops.
    QTest::newRow("budget, every time") << Kind::Budget << 1000 << false;
    QTest::newRow("target, every time") << Kind::Target << 1000 << false;
}

// Each attempt goes back as a whole, its audit record too; only the last one stays.
void HeadSaveTest::idTakenMeanwhile()
{
    QFETCH(Kind, kind);
    QFETCH(int, times);
    QFETCH(bool, saved);
    HeadsFixture fixture(kind);
    fixture.addHead(1, "MKT", "Marketing");
    fixture.listHeads();
    const QStringList before = fixture.snapshot();
    int taken = times;
    // Registers TakenIds as the common data component for this test; every instance shares the
    // counter taken. Id 1 is MKT's, so it is taken.
    ComponentRegistry::instance().add(ProgId::CommonDb, [&taken] { return std::make_unique<TakenIds>(taken, 1); });
    auto editor = fixture.editor("N");
    HeadsFixture::fillHeader(*editor, "ADM", "Administration", 2);
    HeadsFixture::addAccountLine(*editor, "101");
    HeadsFixture::addDepartmentLine(*editor, "102", "11");
    // One info message for each id retry, up to MaxIdRetries. ignoreMessage both hides each one
    // and fails the test if it never appears.
    const QRegularExpression retry(fixture.idColumn() + " 1 of company 1 was taken by another user");
    for (int i = 0; i < std::min(times, int(HeadSave::MaxIdRetries)); ++i)
        QTest::ignoreMessage(QtInfoMsg, retry);

    QCOMPARE(HeadSave(fixture.session(), *editor).run(), saved ? HeadSave::Outcome::Saved : HeadSave::Outcome::Stopped);

    if (!saved) {
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(fixture.prompter().texts(), QStringList{ShownText::conflictsUsedUp});
        QCOMPARE(errorLog(), QString());
        QVERIFY(editor->cmdOK->isEnabled());
        return;
    }
    // Every taken id was handed out, so the save met each one.
    QCOMPARE(taken, 0);
    QVERIFY(fixture.prompter().prompts().isEmpty());
    // Id 2 is the first free one once TakenIds defers to the database.
    QCOMPARE(fixture.head(2), QString("ADM|Administration|2"));
    QCOMPARE(fixture.links(2), (QStringList{"1:101:-", "2:102:11"}));
    QCOMPARE(fixture.db().count("select count(*) from atrailmark"), kind == Kind::Target ? 1 : 0);
}

// Both processes read the same next id again and again; each insert that
// loses must be written again under a fresh id, with no message to its user
// (a saver that shows one ends with a failure).
void HeadSaveTest::twoProcessesSavingAtOnce()
{
    HeadsFixture fixture;
    // The saver program's path comes from the build as CONCURRENT_SAVER.
    const QString saver = QStringLiteral(CONCURRENT_SAVER);
    QProcess first;
    QProcess second;
    // Each saver writes 200 heads, with codes beginning with its letter and a dash, as the queries
    // below expect.
    first.start(saver, {"A", "200"});
    second.start(saver, {"B", "200"});
    QVERIFY(first.waitForStarted());
    QVERIFY(second.waitForStarted());
    // Each saver gets up to five minutes.
    QVERIFY(first.waitForFinished(300000));
    QVERIFY(second.waitForFinished(300000));

    for (QProcess *process : {&first, &second}) {
        const QString output = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
        // The saver's own output is shown in the test log, whether it passed or failed.
        qInfo().noquote() << output;
        QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                 qPrintable(output + QString::fromUtf8(process->readAllStandardError())));
    }
    TestDatabase &db = fixture.db();
    // 400 distinct ids over 400 rows: no insert was lost or stored under an id already in use.
    QCOMPARE(db.count("select count(distinct BudgetID) from budgetmaster where CompanyID = 1"), 400);
    QCOMPARE(db.count("select count(*) from budgetmaster"), 400);
    // Each process writes its own accounts: a head has exactly the links of its writer.
    const QString complete =
        "select count(*) from budgetmaster m where CompanyID = 1 and 3 = (select count(*) from BudgetAccountsLink l "
        "where l.bacCompanyID = 1 and l.bacBudgetID = m.BudgetID and ("
        "(m.BudgetCode like 'A-%' and ((l.bacDetailID = 1 and l.bacAccountID = 101 and l.bacDepartmentID is null) or "
        "(l.bacDetailID = 2 and l.bacAccountID = 102 and l.bacDepartmentID is null) or "
        "(l.bacDetailID = 3 and l.bacAccountID = 104 and l.bacDepartmentID = 11))) or "
        "(m.BudgetCode like 'B-%' and ((l.bacDetailID = 1 and l.bacAccountID = 104 and l.bacDepartmentID is null) or "
        "(l.bacDetailID = 2 and l.bacAccountID = 101 and l.bacDepartmentID = 12) or "
        "(l.bacDetailID = 3 and l.bacAccountID = 102 and l.bacDepartmentID = 11)))))";
    QCOMPARE(db.count(complete), 400);
    // 400 heads with three links each make 1200, so no links are left over from lost inserts.
    QCOMPARE(db.count("select count(*) from BudgetAccountsLink"), 1200);
}

QTEST_MAIN(HeadSaveTest)
#include "tst_headsave.moc"
