#include "HeadsFixture.h"
#include "ModalScripts.h"
#include "data/HeadKind.h"
#include "editor/HeadSave.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "session/Session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

Q_DECLARE_METATYPE(HeadsFixture::Kind)
Q_DECLARE_METATYPE(MsgResult)

namespace {

using Kind = HeadsFixture::Kind;

const QString changedText = QStringLiteral("Another user changed this %1 head after you opened it; nothing was saved.");

// Head 2 with two lines, between heads 1 and 3.
void addHeads(HeadsFixture &fixture)
{
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration");
    fixture.addLinks(2, {"1:101", "2:102:11"});
    fixture.addHead(3, "OPS", "Operations");
    fixture.listHeads();
    fixture.selectHead(2);
}

// What another user's change of head 2 does to it, as statements on the fixture's tables.
QStringList otherUsersChange(HeadsFixture &fixture, const QString &change)
{
    const QString master = fixture.masterTable();
    const QString head = fixture.idColumn() + " = 2 and CompanyID = 1";
    const QString link = fixture.linkTable();
    const QString linkOfHead = fixture.linkColumn("HeadID") + " = 2 and " + fixture.linkColumn("CompanyID") + " = 1";
    if (change == "code")
        return {"update " + master + " set " + fixture.word() + "Code = 'ADMIN' where " + head};
    if (change == "code case")
        return {"update " + master + " set " + fixture.word() + "Code = 'adm' where " + head};
    if (change == "currency")
        return {"update " + master + " set " + fixture.currencyColumn() + " = 3 where " + head};
    if (change == "account of a line")
        return {"update " + link + " set " + fixture.linkColumn("AccountID") + " = 104 where " + linkOfHead + " and "
                + fixture.linkColumn("DetailID") + " = 1"};
    return {"delete from " + link + " where " + linkOfHead + " and " + fixture.linkColumn("DetailID") + " = 2"};
}

void deleteHead(HeadsFixture &fixture, int id)
{
    fixture.db().exec("delete from " + fixture.linkTable() + " where " + fixture.linkColumn("HeadID") + " = "
                      + QString::number(id));
    fixture.db().exec("delete from " + fixture.masterTable() + " where " + fixture.idColumn() + " = " + QString::number(id));
}

// The second user of the two-process tests, in its own process and connection.
QString runOtherUser(const QStringList &arguments)
{
    QProcess other;
    other.start(QStringLiteral(CONCURRENT_SAVER), arguments);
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
    void deletedMeanwhile_data();
    void deletedMeanwhile();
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
    QTest::addColumn<QString>("saved");        // the head after the user's second OK
    QTest::addColumn<QStringList>("links");

    const QStringList mine{"1:101:-", "2:104:-", "3:102:11"};
    QTest::newRow("code, reload") << Kind::Budget << "code" << MsgResult::Yes << "ADMIN|Administration|1"
                                  << QStringList{"1:101:-", "2:102:11"};
    QTest::newRow("code in other case, keep mine") << Kind::Budget << "code case" << MsgResult::No
                                                   << "ADM|Mine|1" << mine;
    QTest::newRow("currency, keep mine") << Kind::Budget << "currency" << MsgResult::No << "ADM|Mine|1" << mine;
    QTest::newRow("account of a line, reload") << Kind::Budget << "account of a line" << MsgResult::Yes
                                               << "ADM|Administration|1" << QStringList{"1:104:-", "2:102:11"};
    QTest::newRow("target, line removed, reload") << Kind::Target << "line removed" << MsgResult::Yes
                                                  << "ADM|Administration|1" << QStringList{"1:101:-"};
    QTest::newRow("target, code, keep mine") << Kind::Target << "code" << MsgResult::No << "ADM|Mine|1" << mine;
}

// The user changes the head and adds a line; meanwhile another user changes it.
// OK writes nothing and asks; Yes shows the head as saved now, No keeps the
// user's entries for the next OK, which then writes them knowingly.
void OtherUsersTest::changedMeanwhile()
{
    QFETCH(Kind, kind);
    QFETCH(QString, change);
    QFETCH(MsgResult, answer);
    HeadsFixture fixture(kind);
    addHeads(fixture);
    QStringList afterOtherUser;
    QList<Prompt> prompts;
    QString shownCode;
    bool okEnabled = false;
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        editor->txtBudgethead->setText("Mine");
        HeadsFixture::addAccountLine(*editor, "104");
        for (const QString &statement : otherUsersChange(fixture, change))
            fixture.db().exec(statement);
        afterOtherUser = fixture.snapshot();
        fixture.prompter().answer(answer);
        editor->cmdOK->click();
        prompts = fixture.prompter().prompts();
        QCOMPARE(fixture.snapshot(), afterOtherUser);
        shownCode = editor->txtBudgetcode->text();
        okEnabled = editor->cmdOK->isEnabled();
        fixture.prompter().clear();
        editor->cmdOK->click();
    });

    fixture.browser().CmdEdit->click();

    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts[0].text.section("\n", 0, 0), changedText.arg(fixture.word().toLower()));
    QCOMPARE(prompts[0].buttons, MsgButtons::YesNo);
    QCOMPARE(prompts[0].icon, MsgIcon::Exclamation);
    QCOMPARE(prompts[0].title, fixture.session().gstrMsgTitle);
    QVERIFY(okEnabled);
    QCOMPARE(shownCode, answer == MsgResult::Yes ? fixture.head(2).section('|', 0, 0) : QString("ADM"));
    QVERIFY(fixture.prompter().prompts().isEmpty());
    QTEST(fixture.head(2), "saved");
    QTEST(fixture.links(2), "links");
    QCOMPARE(fixture.browser().FlexMaster->TextMatrix(2, 1), fixture.head(2).section('|', 0, 0));
}

void OtherUsersTest::deletedMeanwhile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("route");

    QTest::newRow("budget, OK") << Kind::Budget << "OK";
    QTest::newRow("target, OK") << Kind::Target << "OK";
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
    const QString gone = fixture.headKind().deletedByAnotherUser();
    QCOMPARE(fixture.prompter().texts().last(), gone);
    QCOMPARE(fixture.head(2), QString());
    QCOMPARE(fixture.db().count("select count(*) from " + fixture.linkTable()), 0);
    QCOMPARE(fixture.listedIds(), (QStringList{"1", "3"}));
}

void OtherUsersTest::anotherProcessChangesOrDeletes_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("changes") << "--change";
    QTest::newRow("deletes") << "--delete";
}

// The same with the other user in a process and on a connection of its own.
void OtherUsersTest::anotherProcessChangesOrDeletes()
{
    QFETCH(QString, action);
    HeadsFixture fixture;
    addHeads(fixture);
    QString otherUser;
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [&](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        editor->txtBudgethead->setText("Mine");
        otherUser = runOtherUser({action, "2"});
        fixture.prompter().answer(MsgResult::No);
        editor->cmdOK->click();
        if (editor->isVisible())
            editor->cmdCancel->click();
    });

    fixture.browser().CmdEdit->click();

    QVERIFY2(otherUser.isEmpty(), qPrintable(otherUser));
    if (action == "--change") {
        QCOMPARE(fixture.prompter().texts().first().section("\n", 0, 0), changedText.arg("budget"));
        QCOMPARE(fixture.head(2), QString("ADM|Changed by another user|1"));
        return;
    }
    QCOMPARE(fixture.prompter().texts(), QStringList{HeadKind::budget().deletedByAnotherUser()});
    QCOMPARE(fixture.head(2), QString());
    QCOMPARE(fixture.db().count("select count(*) from BudgetAccountsLink"), 0);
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
    const QByteArray startAt = QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    qputenv("BUDGETING_START_AT", startAt);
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
        const QRegularExpressionMatch counts =
            QRegularExpression(QStringLiteral("(\\d+) saved, (\\d+) refused")).match(output);
        QVERIFY2(counts.hasMatch(), qPrintable(output));
        saved += counts.captured(1).toInt();
        refused += counts.captured(2).toInt();
    }
    qunsetenv("BUDGETING_START_AT");

    QCOMPARE(saved, codes);
    QCOMPARE(refused, codes * (processes - 1));
    TestDatabase &db = fixture.db();
    QCOMPARE(db.count("select count(*) from budgetmaster"), codes);
    QCOMPARE(db.count("select count(distinct BudgetCode) from budgetmaster"), codes);
    QCOMPARE(db.count("select count(*) from BudgetAccountsLink"), codes);
}

QTEST_MAIN(OtherUsersTest)
#include "tst_otherusers.moc"
