/*
 * Tests saving an edited budget or target head when another user changes, deletes or replaces it
 * between Edit and OK. Each test builds a HeadsFixture holding heads 1 to 3, and has ModalScripts
 * run a script while the editor dialog is open. In that script the other user's statements go to
 * the fixture's database or come from a CONCURRENT_SAVER process, the prompter's answers are
 * queued, and OK is clicked. After Edit returns, the test checks the prompts, the stored head and
 * links, and the browser's list. A snapshot taken right after the other user's change shows
 * whether OK wrote anything.
 */
#include "HeadsFixture.h"
#include "ModalScripts.h"
#include "ShownTexts.h"
#include "data/HeadKind.h"
#include "editor/HeadSave.h"
#include "editor/StoredHead.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "session/Session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

// These declarations let QTest::addColumn and QFETCH carry these types in data rows.
Q_DECLARE_METATYPE(HeadsFixture::Kind)
Q_DECLARE_METATYPE(MsgResult)
Q_DECLARE_METATYPE(QList<MsgResult>)

namespace {

using Kind = HeadsFixture::Kind;

// %1 takes the kind word in lower case, so the first line of the question reads "this budget head"
// or "this target head".
const QString changedText = QStringLiteral("Another user changed this %1 head after you opened it; nothing was saved.");

// Head 2 with two lines, between heads 1 and 3.
void addHeads(HeadsFixture &fixture)
{
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration");
    // Lines are written as "detail:account[:department]". fixture.links reads them back with "-"
    // where there is no department, so "1:101" comes back as "1:101:-".
    fixture.addLinks(2, {"1:101", "2:102:11"});
    fixture.addHead(3, "OPS", "Operations");
    // The browser must list the heads before one can be selected. Tests that open another head
    // select it again after this.
    fixture.listHeads();
    fixture.selectHead(2);
}

// What another user's change of head 2 does to it, as statements on the fixture's tables.
QStringList otherUsersChange(HeadsFixture &fixture, const QString &change)
{
    const QString master = fixture.masterTable();
    // Each statement is limited to id 2 in company 1. The column names are built from
    // fixture.word(), so one set of statements serves both the budget and the target tables.
    const QString head = fixture.idColumn() + " = 2 and CompanyID = 1";
    const QString link = fixture.linkTable();
    const QString linkOfHead = fixture.linkColumn("HeadID") + " = 2 and " + fixture.linkColumn("CompanyID") + " = 1";
    if (change == "code")
        return {"update " + master + " set " + fixture.word() + "Code = 'ADMIN' where " + head};
    // 'adm' differs from 'ADM' only in case, and it is still expected to count as a change that
    // the question names.
    if (change == "code case")
        return {"update " + master + " set " + fixture.word() + "Code = 'adm' where " + head};
    if (change == "head")
        return {"update " + master + " set " + fixture.word() + "Head = 'Admin staff' where " + head};
    if (change == "currency")
        return {"update " + master + " set " + fixture.currencyColumn() + " = 3 where " + head};
    // This adds detail 3 with account 104 and department 12. It reads back as "3:104:12".
    if (change == "line added")
        return {"insert into " + link + " (" + fixture.linkColumn("CompanyID") + ", " + fixture.linkColumn("HeadID") + ", "
                + fixture.linkColumn("DetailID") + ", " + fixture.linkColumn("AccountID") + ", "
                + fixture.linkColumn("DepartmentID") + ") values (1, 2, 3, 104, 12)"};
    // Detail 1's account goes from 101 to 104. The question reports this as one line added and one
    // removed.
    if (change == "account of a line")
        return {"update " + link + " set " + fixture.linkColumn("AccountID") + " = 104 where " + linkOfHead + " and "
                + fixture.linkColumn("DetailID") + " = 1"};
    // "line removed", and any change name not matched above, deletes detail 2, which is the
    // "2:102:11" line.
    return {"delete from " + link + " where " + linkOfHead + " and " + fixture.linkColumn("DetailID") + " = 2"};
}

void deleteHead(HeadsFixture &fixture, int id)
{
    // Both deletes match on the id alone, so rows of that id go in every company. The lines are
    // deleted before the head row.
    fixture.db().exec("delete from " + fixture.linkTable() + " where " + fixture.linkColumn("HeadID") + " = "
                      + QString::number(id));
    fixture.db().exec("delete from " + fixture.masterTable() + " where " + fixture.idColumn() + " = " + QString::number(id));
}

// The second user of the two-process tests, in its own process and connection.
QString runOtherUser(const QStringList &arguments)
{
    QProcess other;
    other.start(QStringLiteral(CONCURRENT_SAVER), arguments);
    // A two-minute timeout or a crash gives "did not finish". An exit code of 0 gives an empty
    // string. Otherwise the combined output comes back, so callers treat an empty result as
    // success.
    if (!other.waitForFinished(120000) || other.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("did not finish");
    const QString output = QString::fromUtf8(other.readAllStandardOutput() + other.readAllStandardError()).trimmed();
    return other.exitCode() == 0 ? QString() : output;
}

}

// Other users at work on the same heads: a change or a delete made between Edit
// and OK is never overwritten unseen, and two users cannot save one code.
class OtherUsersTest : public QObject
{
    Q_OBJECT

private slots:
    void changedMeanwhile_data();
    void changedMeanwhile();
    void keepMineMerges_data();
    void keepMineMerges();
    void deletedMeanwhile_data();
    void deletedMeanwhile();
    void anotherHeadUnderTheSameId_data();
    void anotherHeadUnderTheSameId();
    void storedHeadAsTheCheckReadsIt_data();
    void storedHeadAsTheCheckReadsIt();
    void anotherProcessChangesOrDeletes_data();
    void anotherProcessChangesOrDeletes();
    void processesSavingTheSameCodes_data();
    void processesSavingTheSameCodes();
};

void OtherUsersTest::changedMeanwhile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("change");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QStringList>("named");    // the other user's change as the question names it
    QTest::addColumn<QString>("saved");        // the head once the user's OK wrote it
    QTest::addColumn<QStringList>("links");

    // These are the links once the user's lines are saved. The added account 104 takes detail 2,
    // and the 102:11 line moves to detail 3.
    const QStringList mine{"1:101:-", "2:104:-", "3:102:11"};
    // "saved" is code|head|currency. Yes reloads the head, dropping "Mine" and the added 104 line.
    // The second OK then writes exactly what the other user left.
    QTest::newRow("code, reload") << Kind::Budget << "code" << MsgResult::Yes
                                  << QStringList{"Budget code: \"ADM\" to \"ADMIN\""} << "ADMIN|Administration|1"
                                  << QStringList{"1:101:-", "2:102:11"};
    QTest::newRow("code in other case, keep mine") << Kind::Budget << "code case" << MsgResult::No
                                                   << QStringList{"Budget code: \"ADM\" to \"adm\""} << "adm|Mine|1"
                                                   << mine;
    QTest::newRow("currency, keep mine") << Kind::Budget << "currency" << MsgResult::No
                                         << QStringList{"Currency: \"Rupee\" to \"Euro\""} << "ADM|Mine|3" << mine;
    // Cancel keeps the editor open with the user's entries. The second pass closes it with
    // Rejected, so the table keeps the other user's currency 3 and nothing of the user's.
    QTest::newRow("currency, cancel") << Kind::Budget << "currency" << MsgResult::Cancel
                                      << QStringList{"Currency: \"Rupee\" to \"Euro\""} << "ADM|Administration|3"
                                      << QStringList{"1:101:-", "2:102:11"};
    QTest::newRow("account of a line, reload") << Kind::Budget << "account of a line" << MsgResult::Yes
                                               << QStringList{"Line added: Wages", "Line removed: Sales"}
                                               << "ADM|Administration|1" << QStringList{"1:104:-", "2:102:11"};
    // Both added Wages: it is there once.
    QTest::newRow("account of a line, keep mine") << Kind::Budget << "account of a line" << MsgResult::No
                                                  << QStringList{"Line added: Wages", "Line removed: Sales"}
                                                  << "ADM|Mine|1" << QStringList{"1:104:-", "2:102:11"};
    QTest::newRow("target, line removed, reload") << Kind::Target << "line removed" << MsgResult::Yes
                                                  << QStringList{"Line removed: Rent, Head Office"}
                                                  << "ADM|Administration|1" << QStringList{"1:101:-"};
    // The other user's removal of detail 2 plus this user's 104 line leaves "1:101:-" and
    // "2:104:-".
    QTest::newRow("target, line removed, keep mine") << Kind::Target << "line removed" << MsgResult::No
                                                     << QStringList{"Line removed: Rent, Head Office"} << "ADM|Mine|1"
                                                     << QStringList{"1:101:-", "2:104:-"};
    QTest::newRow("target, code, keep mine") << Kind::Target << "code" << MsgResult::No
                                             << QStringList{"Target code: \"ADM\" to \"ADMIN\""} << "ADMIN|Mine|1"
                                             << mine;
}

// The user changes the head and adds a line; meanwhile another user changes it.
// OK writes nothing and asks, naming the other user's change. Yes shows the
// head as saved now (the next OK saves it so); No saves the user's changes
// onto the other user's at once; Cancel keeps the user's entries and saves nothing.
void OtherUsersTest::changedMeanwhile()
{
    QFETCH(Kind, kind);
    QFETCH(QString, change);
    QFETCH(MsgResult, answer);
    QFETCH(QStringList, named);
    HeadsFixture fixture(kind);
    addHeads(fixture);
    QStringList afterOtherUser;
    QStringList afterFirstOk;
    QList<Prompt> prompts;
    QString shownHead;
    bool openAfterFirstOk = false;
    bool okEnabled = false;
    ModalScripts scripts;
    // Everything the two users do happens inside this script while the editor is modal. Results go
    // into locals because the checks can only run after Edit returns.
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        editor->txtBudgethead->setText("Mine");
        HeadsFixture::addAccountLine(*editor, "104");
        // These statements run after the editor has loaded head 2, so they fall between Edit and
        // OK.
        for (const QString &statement : otherUsersChange(fixture, change))
            fixture.db().exec(statement);
        afterOtherUser = fixture.snapshot();
        // The answer is queued before the click because the question is shown inside the click.
        fixture.prompter().answer(answer);
        editor->cmdOK->click();
        prompts = fixture.prompter().prompts();
        afterFirstOk = fixture.snapshot();
        // Only the No answer closes the editor on the first OK. Yes and Cancel leave it open for a
        // second pass.
        openAfterFirstOk = editor->isVisible();
        if (!openAfterFirstOk)
            return;
        shownHead = editor->txtBudgethead->text();
        okEnabled = editor->cmdOK->isEnabled();
        // The prompts are cleared so the second pass can be checked for asking nothing more.
        fixture.prompter().clear();
        // After Yes the editor holds the reloaded head, and a second OK saves it. After Cancel the
        // editor is closed without saving.
        if (answer == MsgResult::Yes)
            editor->cmdOK->click();
        else
            editor->done(QDialog::Rejected);
    });

    // The click opens the modal editor, which runs the script, and returns only after the editor
    // closes.
    fixture.browser().CmdEdit->click();

    QCOMPARE(prompts.size(), 1);
    const QStringList text = prompts[0].text.split("\n");
    QCOMPARE(text.constFirst(), changedText.arg(fixture.word().toLower()));
    for (const QString &line : named)
        QVERIFY2(text.contains(line), qPrintable(prompts[0].text));
    // The leading sentence contains no ": ", so this counts only the named changes and rules out
    // any extra ones.
    QCOMPARE(text.filter(": ").size(), named.size());
    QCOMPARE(prompts[0].buttons, MsgButtons::YesNoCancel);
    QCOMPARE(prompts[0].defaultButton, 3);
    QCOMPARE(prompts[0].icon, MsgIcon::Exclamation);
    QCOMPARE(prompts[0].title, fixture.session().gstrMsgTitle);
    // The editor stays open after the first OK exactly when the answer is Yes or Cancel.
    QCOMPARE(openAfterFirstOk, answer != MsgResult::No);
    if (answer == MsgResult::No) {
        // No writes at once, so the tables differ from the snapshot taken after the other user.
        QVERIFY(afterFirstOk != afterOtherUser);
    } else {
        QCOMPARE(afterFirstOk, afterOtherUser);
        QVERIFY(okEnabled);
        // Yes shows the head text reloaded from the table; Cancel keeps what the user typed.
        QCOMPARE(shownHead, answer == MsgResult::Yes ? QString("Administration") : QString("Mine"));
        QVERIFY(fixture.prompter().prompts().isEmpty());
    }
    QTEST(fixture.head(2), "saved");
    QTEST(fixture.links(2), "links");
    // The browser's row 2, column 1 must show the code that was saved.
    QCOMPARE(fixture.browser().FlexMaster->TextMatrix(2, 1), fixture.head(2).section('|', 0, 0));
}

void OtherUsersTest::keepMineMerges_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("mine");          // what this user changes, as "field=value" pairs
    QTest::addColumn<QStringList>("theirs");    // what the other user changed meanwhile
    QTest::addColumn<QList<MsgResult>>("confirm");   // keep mine? for each field both changed
    QTest::addColumn<QStringList>("asked");     // the fields both changed, as the question names them
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QStringList>("links");

    const QStringList loadedLinks{"1:101:-", "2:102:11"};
    const QList<MsgResult> none;
    // Fields changed by only one side are all saved. Here that is the user's code ADX and the
    // other user's head text.
    QTest::newRow("my code, their head") << Kind::Budget << "code=ADX" << QStringList{"head"} << none << QStringList{}
                                         << "ADX|Admin staff|1" << loadedLinks;
    QTest::newRow("target, my head, their code and line")
        << Kind::Target << "head=Mine" << QStringList{"code", "line added"} << none << QStringList{}
        << "ADMIN|Mine|1" << QStringList{"1:101:-", "2:102:11", "3:104:12"};
    // Yes to the single confirmation keeps the user's ADX. The other user's currency 3, which the
    // user did not touch, stays.
    QTest::newRow("both the code, mine confirmed")
        << Kind::Budget << "code=ADX" << QStringList{"code", "currency"} << QList<MsgResult>{MsgResult::Yes}
        << QStringList{"Budget code: yours is \"ADX\", theirs is \"ADMIN\""} << "ADX|Administration|3" << loadedLinks;
    // No keeps the other user's ADMIN, but the user's head "Mine" is still saved.
    QTest::newRow("both the code, theirs kept")
        << Kind::Budget << "code=ADX;head=Mine" << QStringList{"code"} << QList<MsgResult>{MsgResult::No}
        << QStringList{"Budget code: yours is \"ADX\", theirs is \"ADMIN\""} << "ADMIN|Mine|1" << loadedLinks;
    // Both sides wrote the same value, so the code is not a conflict and nothing is asked. Only
    // the currency 2 is written as the user's own.
    QTest::newRow("both the same code") << Kind::Budget << "code=ADMIN;currency=2" << QStringList{"code"} << none
                                        << QStringList{} << "ADMIN|Administration|2" << loadedLinks;
    // The answers follow the order of the asked fields. No to the code keeps ADMIN, and Yes to the
    // currency keeps the user's 2.
    QTest::newRow("both the currency and the code, one confirmed")
        << Kind::Target << "code=ADX;currency=2" << QStringList{"code", "currency"}
        << QList<MsgResult>{MsgResult::No, MsgResult::Yes}
        << QStringList{"Target code: yours is \"ADX\", theirs is \"ADMIN\"",
                       "Currency: yours is \"Dollar\", theirs is \"Euro\""}
        << "ADMIN|Administration|2" << loadedLinks;
    QTest::newRow("my line removed, their line added")
        << Kind::Budget << "remove=101" << QStringList{"line added"} << none << QStringList{}
        << "ADM|Administration|1" << QStringList{"1:102:11", "2:104:12"};
    QTest::newRow("my line added, their line removed")
        << Kind::Budget << "add=104" << QStringList{"line removed"} << none << QStringList{}
        << "ADM|Administration|1" << QStringList{"1:101:-", "2:104:-"};
}

// What another user changed and this user did not stays; a field both changed
// keeps the other user's value unless this user confirms their own.
void OtherUsersTest::keepMineMerges()
{
    QFETCH(Kind, kind);
    QFETCH(QString, mine);
    QFETCH(QStringList, theirs);
    QFETCH(QList<MsgResult>, confirm);
    QFETCH(QStringList, asked);
    HeadsFixture fixture(kind);
    addHeads(fixture);
    bool closed = false;
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        for (const QString &pair : mine.split(';')) {
            const QString field = pair.section('=', 0, 0);
            const QString value = pair.section('=', 1);
            if (field == "code")
                editor->txtBudgetcode->setText(value);
            else if (field == "head")
                editor->txtBudgethead->setText(value);
            else if (field == "currency")
                editor->cbocurrency->setCurrentIndex(editor->cbocurrency->findData(value.toInt()));
            else if (field == "add")
                HeadsFixture::addAccountLine(*editor, value);
            else
                editor->lvwAccountwise->removeLine(0);
        }
        for (const QString &change : theirs) {
            for (const QString &statement : otherUsersChange(fixture, change))
                fixture.db().exec(statement);
        }
        // The first No answers the "changed meanwhile" question and keeps the user's changes. Each
        // answer after it goes to one field that both users changed, in turn.
        fixture.prompter().answer(MsgResult::No);
        for (const MsgResult answer : confirm)
            fixture.prompter().answer(answer);
        editor->cmdOK->click();
        closed = !editor->isVisible();
        // If the editor stayed open, it is rejected so that Edit returns, and the check below
        // prints every prompt text.
        if (!closed)
            editor->done(QDialog::Rejected);
    });

    fixture.browser().CmdEdit->click();

    QVERIFY2(closed, qPrintable(fixture.prompter().texts().join("\n--\n")));
    const QList<Prompt> prompts = fixture.prompter().prompts();
    // One question is shown, plus one confirmation for each field that both users changed.
    QCOMPARE(prompts.size(), 1 + confirm.size());
    const QStringList question = prompts[0].text.split("\n");
    for (const QString &line : asked)
        QVERIFY2(question.contains(line), qPrintable(prompts[0].text));
    // The "You changed the same:" line appears only when some field was changed by both users.
    QCOMPARE(question.contains("You changed the same:"), !asked.isEmpty());
    for (qsizetype i = 1; i < prompts.size(); ++i) {
        QCOMPARE(prompts[i].buttons, MsgButtons::YesNo);
        QCOMPARE(prompts[i].defaultButton, 2);
        QVERIFY2(prompts[i].text.startsWith("You and another user both changed the "), qPrintable(prompts[i].text));
    }
    QTEST(fixture.head(2), "saved");
    QTEST(fixture.links(2), "links");
    // The browser's row 2, column 2 must show the head text that was saved.
    QCOMPARE(fixture.browser().FlexMaster->TextMatrix(2, 2), fixture.head(2).section('|', 1, 1));
}

void OtherUsersTest::deletedMeanwhile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("route");

    QTest::newRow("budget, OK") << Kind::Budget << "OK";
    QTest::newRow("target, OK") << Kind::Target << "OK";
    // Here the editor is rejected with unsaved edits. The queued Yes accepts saving on close,
    // which takes the same save path as OK.
    QTest::newRow("budget, saved on closing") << Kind::Budget << "close";
}

// Nothing is written, above all no lines without their head; the user is told
// and the browser no longer lists the head.
void OtherUsersTest::deletedMeanwhile()
{
    QFETCH(Kind, kind);
    QFETCH(QString, route);
    HeadsFixture fixture(kind);
    addHeads(fixture);
    bool closed = false;
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        editor->txtBudgethead->setText("Mine");
        HeadsFixture::addAccountLine(*editor, "104");
        // Head 2 and its lines are deleted while the editor holds them, before any save.
        deleteHead(fixture, 2);
        if (route == "OK") {
            editor->cmdOK->click();
        } else {
            fixture.prompter().answer(MsgResult::Yes);
            editor->reject();
        }
        closed = !editor->isVisible();
    });

    fixture.browser().CmdEdit->click();

    QVERIFY(closed);
    const QString gone = ShownText::headDeleted(fixture.word());
    // The deleted message must be the last prompt. On the close route the save question comes
    // before it.
    QCOMPARE(fixture.prompter().texts().last(), gone);
    QCOMPARE(fixture.head(2), QString());
    // Only head 2 had lines, so a count of 0 shows that the user's lines were not written on their
    // own.
    QCOMPARE(fixture.db().count("select count(*) from " + fixture.linkTable()), 0);
    QCOMPARE(fixture.listedIds(), (QStringList{"1", "3"}));
}

void OtherUsersTest::anotherHeadUnderTheSameId_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("change");

    QTest::newRow("budget, before OK") << Kind::Budget << "before OK" << "replaced";
    QTest::newRow("target, before OK") << Kind::Target << "before OK" << "replaced";
    // A head that kept neither its code nor its head is taken for another head.
    QTest::newRow("code and head both renamed") << Kind::Budget << "before OK" << "renamed";
    QTest::newRow("deleted while asked, then Yes") << Kind::Budget << "asked" << "deleted";
    QTest::newRow("target replaced while asked, then Yes") << Kind::Target << "asked" << "replaced";
}

// The last head is deleted and a new one made, which takes its id (ids are the
// largest plus one): that is another head, not a change of the one the user
// opened. So is a head gone or replaced while the user was asked about another
// user's change and answered "load it". Nothing is written, the user is told
// the head was deleted, the editor closes and the list is read again.
void OtherUsersTest::anotherHeadUnderTheSameId()
{
    QFETCH(Kind, kind);
    QFETCH(QString, when);
    QFETCH(QString, change);
    HeadsFixture fixture(kind);
    addHeads(fixture);
    // Head 3 is the largest id, so a head added after deleting it takes the same id again.
    fixture.selectHead(3);
    const QString master = fixture.masterTable();
    const QString head3 = fixture.idColumn() + " = 3 and CompanyID = 1";
    const auto otherUser = [&] {
        // "renamed" changes both the code and the head text of head 3. Otherwise head 3 is
        // deleted, and "replaced" puts a new head with one line under id 3.
        if (change == "renamed") {
            fixture.db().exec("update " + master + " set " + fixture.word() + "Code = 'OPX', " + fixture.word()
                              + "Head = 'Other operations' where " + head3);
            return;
        }
        deleteHead(fixture, 3);
        if (change == "replaced") {
            fixture.addHead(3, "NEW", "New head");
            fixture.addLinks(3, {"1:104"});
        }
    };
    QStringList afterOtherUser;
    bool closed = false;
    // In the "asked" rows the other user acts while the changed-meanwhile question is on screen,
    // after the save has already read the first change.
    fixture.prompter().onShow = [&](const Prompt &prompt) {
        if (when == "asked" && prompt.text.startsWith("Another user changed")) {
            otherUser();
            afterOtherUser = fixture.snapshot();
        }
    };
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        editor->txtBudgethead->setText("Mine");
        HeadsFixture::addAccountLine(*editor, "102");
        if (when == "asked") {
            // The currency change raises the first question. The queued Yes asks for a reload,
            // which then meets the gone or replaced head.
            fixture.db().exec("update " + master + " set " + fixture.currencyColumn() + " = 2 where " + head3);
            fixture.prompter().answer(MsgResult::Yes);
        } else {
            otherUser();
            afterOtherUser = fixture.snapshot();
        }
        editor->cmdOK->click();
        closed = !editor->isVisible();
        if (!closed)
            editor->done(QDialog::Rejected);
    });

    fixture.browser().CmdEdit->click();

    QVERIFY(closed);
    QCOMPARE(fixture.prompter().texts().last(), ShownText::headDeleted(fixture.word()));
    // The "asked" rows show both the changed-meanwhile question and the deleted message. The other
    // rows show only the deleted message.
    QCOMPARE(fixture.prompter().prompts().size(), when == "asked" ? 2 : 1);
    // Nothing is written after the other user's change.
    QCOMPARE(fixture.snapshot(), afterOtherUser);
    // Only "deleted" drops id 3 from the reread list. A replaced or renamed head 3 is listed,
    // showing its own code.
    const QStringList listed = change == "deleted" ? QStringList{"1", "2"} : QStringList{"1", "2", "3"};
    QCOMPARE(fixture.listedIds(), listed);
    if (change != "deleted")
        QCOMPARE(fixture.browser().FlexMaster->TextMatrix(3, 1), fixture.head(3).section('|', 0, 0));
}

void OtherUsersTest::anotherProcessChangesOrDeletes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("id");
    QTest::newRow("changes") << "--change" << 2;
    QTest::newRow("deletes") << "--delete" << 2;
    QTest::newRow("deletes the last head and saves a new one") << "--replace" << 3;
}

// The same with the other user in a process and on a connection of its own:
// this user changes the code while the other user changes the head text, and
// keeping one's own changes saves both.
void OtherUsersTest::anotherProcessChangesOrDeletes()
{
    QFETCH(QString, action);
    QFETCH(int, id);
    // The default fixture is used, and the checks below read budget tables and budget wording.
    HeadsFixture fixture;
    addHeads(fixture);
    fixture.selectHead(id);
    QString otherUser;
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        editor->txtBudgetcode->setText("ADX");
        HeadsFixture::addAccountLine(*editor, "104");
        // This runs to completion while the editor is open, so the other process's change falls
        // between Edit and OK.
        otherUser = runOtherUser({action, QString::number(id)});
        fixture.prompter().answer(MsgResult::No);
        editor->cmdOK->click();
        // Cancel closes an editor that OK left open, so that Edit returns.
        if (editor->isVisible())
            editor->cmdCancel->click();
    });

    fixture.browser().CmdEdit->click();

    QVERIFY2(otherUser.isEmpty(), qPrintable(otherUser));
    if (action == "--change") {
        QCOMPARE(fixture.prompter().texts().size(), 1);
        QCOMPARE(fixture.prompter().texts().first().section("\n", 0, 0), changedText.arg("budget"));
        // The user's code ADX and the other process's head text are saved together, and the user's
        // 104 line comes in as detail 2.
        QCOMPARE(fixture.head(2), QString("ADX|Changed by another user|1"));
        QCOMPARE(fixture.links(2), (QStringList{"1:101:-", "2:104:-", "3:102:11"}));
        return;
    }
    QCOMPARE(fixture.prompter().texts(), QStringList{ShownText::headDeleted("Budget")});
    if (action == "--delete") {
        QCOMPARE(fixture.head(2), QString());
        QCOMPARE(fixture.db().count("select count(*) from BudgetAccountsLink"), 0);
        return;
    }
    // Head 3 as stored is the one the other process wrote, not the head this user opened with code
    // ADX.
    QCOMPARE(fixture.head(3), QString("R-1|Head 1 of R|1"));
    QCOMPARE(fixture.links(3), (QStringList{"1:104:-", "2:101:12", "3:102:11"}));
    QCOMPARE(fixture.listedIds(), (QStringList{"1", "2", "3"}));
}

void OtherUsersTest::processesSavingTheSameCodes_data()
{
    QTest::addColumn<int>("processes");
    QTest::newRow("two users") << 2;
    QTest::newRow("four users") << 4;
}

// Every process saves the same codes at once: each code is saved exactly once,
// and every other attempt is refused with the clash message.
void OtherUsersTest::processesSavingTheSameCodes()
{
    QFETCH(int, processes);
    constexpr int codes = 40;
    HeadsFixture fixture;
    // A shared moment 1500 ms from now goes to every saver through the environment, which QProcess
    // children inherit. The savers then act together after their start-up.
    const QByteArray startAt = QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    qputenv("BUDGETING_START_AT", startAt);
    // Each QProcess is held by pointer because a QProcess cannot be copied or moved into the
    // vector.
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int i = 0; i < processes; ++i) {
        savers.push_back(std::make_unique<QProcess>());
        savers.back()->start(QStringLiteral(CONCURRENT_SAVER), {"--same-codes", QString::number(codes)});
    }
    int saved = 0;
    int refused = 0;
    for (const auto &saver : savers) {
        QVERIFY(saver->waitForFinished(300000));
        const QString output = QString::fromUtf8(saver->readAllStandardOutput()).trimmed();
        qInfo().noquote() << output;
        QVERIFY2(saver->exitStatus() == QProcess::NormalExit && saver->exitCode() == 0,
                 qPrintable(output + QString::fromUtf8(saver->readAllStandardError())));
        // Each saver reports "N saved, M refused" in its output.
        const QRegularExpressionMatch counts =
            QRegularExpression(QStringLiteral("(\\d+) saved, (\\d+) refused")).match(output);
        QVERIFY2(counts.hasMatch(), qPrintable(output));
        saved += counts.captured(1).toInt();
        refused += counts.captured(2).toInt();
    }
    qunsetenv("BUDGETING_START_AT");

    // With four processes and 40 codes, 40 saves and 120 refusals are expected in total.
    QCOMPARE(saved, codes);
    QCOMPARE(refused, codes * (processes - 1));
    TestDatabase &db = fixture.db();
    // Each code has one head row and one link row, and no code appears twice.
    QCOMPARE(db.count("select count(*) from budgetmaster"), codes);
    QCOMPARE(db.count("select count(distinct BudgetCode) from budgetmaster"), codes);
    QCOMPARE(db.count("select count(*) from BudgetAccountsLink"), codes);
}

void OtherUsersTest::storedHeadAsTheCheckReadsIt_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("headThere");
    QTest::addColumn<QStringList>("lines");   // head 2's, as HeadsFixture::addLinks takes them
    QTest::addColumn<bool>("currency");
    QTest::addColumn<QStringList>("links");   // as StoredHead holds them, in detail order

    // Links come back as "account:department" ordered by detail. Details 7, 2 and 5 give "102:11",
    // "101:" and "104:".
    QTest::newRow("lines stored out of order") << Kind::Budget << true << QStringList{"7:104", "2:102:11", "5:101"}
                                               << true << QStringList{"102:11", "101:", "104:"};
    QTest::newRow("target, department-wise first") << Kind::Target << true << QStringList{"3:101", "1:102:12"} << true
                                                   << QStringList{"102:12", "101:"};
    QTest::newRow("no lines") << Kind::Budget << true << QStringList() << true << QStringList();
    QTest::newRow("no currency") << Kind::Target << true << QStringList{"1:101"} << false << QStringList{"101:"};
    QTest::newRow("lines without their head") << Kind::Budget << false << QStringList{"1:101"} << true << QStringList();
}

// What Edit keeps and the save compares under the lock: the head's own row
// and its links in detail order, none of another company's head of the same
// id, and no head at all where only lines are left.
void OtherUsersTest::storedHeadAsTheCheckReadsIt()
{
    QFETCH(Kind, kind);
    QFETCH(bool, headThere);
    QFETCH(QStringList, lines);
    QFETCH(bool, currency);
    QFETCH(QStringList, links);
    HeadsFixture fixture(kind);
    // This head 2 and its lines, made with the extra arguments, are what the read must skip, since
    // it is expected to return OPS and Operations.
    fixture.addHead(2, "ADM", "Administration", 1, 2);
    fixture.addLinks(2, {"4:103", "6:104:12"}, 2);
    // The head read back has currency 3, so currencyId is "3" unless the row below clears it.
    if (headThere)
        fixture.addHead(2, "OPS", "Operations", 3);
    fixture.addLinks(2, lines);
    if (!currency)
        fixture.db().exec("update " + fixture.masterTable() + " set " + fixture.currencyColumn() + " = null where "
                          + fixture.idColumn() + " = 2 and CompanyID = 1");

    // The read is for company 1, id 2. An empty optional means there is no head row, even if lines
    // remain.
    const std::optional<StoredHead> read =
        StoredHead::read(fixture.session().adoConnection(), fixture.headKind(), 1, 2);
    QCOMPARE(read.has_value(), headThere);
    if (!read)
        return;
    QCOMPARE(read->id, 2);
    QCOMPARE(read->code, "OPS");
    QCOMPARE(read->head, "Operations");
    QCOMPARE(read->currencyId, currency ? "3" : "");
    QCOMPARE(read->links, links);
}

QTEST_MAIN(OtherUsersTest)
#include "tst_otherusers.moc"
