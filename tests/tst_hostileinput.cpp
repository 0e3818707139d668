/*
 * Feeds the budget-head editor, the browser's search box and the head report with texts a user
 * might type, or bytes another program might store, and checks that each is kept, refused with one
 * message, or read the same everywhere. Each row builds a fresh HeadsFixture with a few heads. It
 * then acts through the browser or a frmBudandTarget editor and runs HeadSave against the
 * fixture's session. Afterwards it compares the prompter's texts, the error log and database
 * snapshots, so a refusal must leave every row unchanged and a save may change only its own row.
 */
#include "HeadsFixture.h"
#include "ModalScripts.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "data/ReportParameterFields.h"
#include "editor/HeadSave.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "session/Session.h"
#include "suite/ErrorDetails.h"
#include "suite/ReportContent.h"
#include "suite/ReportDefinitionReader.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Head 1 as fixture.head returns it: code, head and the last field joined by '|'. Every save row
// checks that it stays this way.
const QString otherHead = QStringLiteral("MKT|Marketing|1");

// Texts a user may type or paste; 'stored' is what the save keeps (it trims the ends).
struct Hostile
{
    const char *name;
    QString text;
    QString stored;
};

// The quote and SQL-like texts must come back character for character. Only the last row differs
// from its stored form, because the save trims both ends.
QList<Hostile> printableTexts()
{
    return {
        {"single quote", "O'Brien", "O'Brien"},
        {"double quotes", "say \"no\"", "say \"no\""},
        {"statement in a text", "'; drop table budgetmaster; --", "'; drop table budgetmaster; --"},
        {"condition in a text", "' or '1'='1", "' or '1'='1"},
        {"backslash and wildcards", "C:\\50%_off\\'", "C:\\50%_off\\'"},
        {"Cyrillic", "Бюджет отдела", "Бюджет отдела"},
        {"Chinese", "预算", "预算"},
        {"Arabic", "ميزانية", "ميزانية"},
        {"emoji", "💰 plan 📈", "💰 plan 📈"},
        {"ends trimmed", "\t padded \t", "padded"},
    };
}

// The code and head the browser's Edit loads into the editor for the selected row.
QStringList loadedByEdit(HeadsFixture &fixture)
{
    // Handles the modal frmBudandTarget that Edit opens by reading its two fields and rejecting
    // it, so nothing is saved. The lambda fills loaded by reference, so the result is ready once
    // click returns.
    ModalScripts scripts;
    QStringList loaded;
    scripts.on("frmBudandTarget", [&loaded](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        loaded << editor->txtBudgetcode->text() << editor->txtBudgethead->text();
        dialog->reject();
    });
    fixture.browser().CmdEdit->click();
    return loaded;
}

// Types the text a character at a time, as a keyboard of any script does
// (keyClicks knows only Latin-1 keys).
void typeText(QWidget *box, const QString &text)
{
    // toUcs4 yields whole code points, so an emoji goes out as one key event carrying both of its
    // UTF-16 units rather than two lone surrogates.
    for (char32_t character : text.toUcs4()) {
        const QString typed = QString::fromUcs4(&character, 1);
        // The key code is Key_unknown and the character travels as the event text, which is what
        // the line edit inserts.
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, typed, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, typed, Qt::NoModifier);
    }
}

}

// Whatever a user types into the code, the head or the search box is either
// kept exactly or refused with a message, on every engine, and touches no other row.
class HostileInputTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void savedOrRefused_data();
    void savedOrRefused();
    void searchNeverFails_data();
    void searchNeverFails();
    void malformedStoredTextReadsAlike_data();
    void malformedStoredTextReadsAlike();
};

void HostileInputTest::init()
{
    // Removing the log before each row makes the errorLog() comparisons see only what that row
    // wrote.
    QFile::remove(ErrorDetails::logFilePath());
}

void HostileInputTest::savedOrRefused_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("inCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");    // empty: refused
    QTest::addColumn<QString>("message");

    // Limit cases that must still save. Fifty emoji are 100 UTF-16 units, yet they pass the 50
    // limit while 51 are refused, so the limit counts characters, not QString length.
    QList<Hostile> cases = printableTexts();
    cases << Hostile{"code of 50", QString(50, u'C'), QString(50, u'C')}
          << Hostile{"code of 50 emoji", QString("😀").repeated(50), QString("😀").repeated(50)};
    const QString tooLong = QStringLiteral(" is longer than %1 characters");
    const QString control = QStringLiteral(" may not contain a tab, a line break or another control character");
    // Each case runs for flag N (a new head, saved as id 3) and flag E (head 2 changed). Each case
    // also runs once in the code and once in the head, giving 12 cases × 2 = 24 rows per flag.
    for (const QString &flag : {QStringLiteral("N"), QStringLiteral("E")}) {
        for (const Hostile &c : cases) {
            for (bool inCode : {true, false})
                QTest::addRow("%s %s %s", flag == "N" ? "new" : "changed", inCode ? "code" : "head", c.name)
                    << flag << inCode << c.text << c.stored << QString();
        }
        // The head limit is 100: 100 H's save, and 101 is refused with a message naming 100.
        QTest::addRow("%s head of 100", qPrintable(flag)) << flag << false << QString(100, u'H') << QString(100, u'H')
                                                        << QString();
        QTest::addRow("%s code of 51", qPrintable(flag)) << flag << true << QString(51, u'C') << QString()
                                                       << "Budget code" + tooLong.arg(50);
        QTest::addRow("%s code of 51 emoji", qPrintable(flag)) << flag << true << QString("😀").repeated(51) << QString()
                                                             << "Budget code" + tooLong.arg(50);
        QTest::addRow("%s head of 101", qPrintable(flag)) << flag << false << QString(101, u'H') << QString()
                                                        << "Budget head" + tooLong.arg(100);
        // Tab, line feed and carriage return are named in the row by their codes 9, 10 and 13.
        // They sit between A and B, so the end trimming cannot remove them and the text must be
        // refused.
        for (const char *inner : {"\t", "\n", "\r"}) {
            QTest::addRow("%s code with control %d", qPrintable(flag), int(*inner))
                << flag << true << QString("A") + inner + "B" << QString() << "Budget code" + control;
            QTest::addRow("%s head with control %d", qPrintable(flag), int(*inner))
                << flag << false << QString("A") + inner + "B" << QString() << "Budget head" + control;
        }
        QTest::addRow("%s code with NUL", qPrintable(flag)) << flag << true << QString("A") + QChar(0) + "B"
                                                          << QString() << "Budget code" + control;
    }
}

void HostileInputTest::savedOrRefused()
{
    QFETCH(QString, flag);
    QFETCH(bool, inCode);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    HeadsFixture fixture;
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration", 2);
    fixture.listHeads();
    fixture.selectHead(2);
    const QStringList before = fixture.snapshot();
    auto editor = fixture.editor(flag);
    const int id = flag == "N" ? 3 : 2;
    // Only the field under test gets the hostile text and the other gets a plain value, so a
    // refusal can come only from that field.
    HeadsFixture::fillHeader(*editor, inCode ? text : "CODE", inCode ? "Head" : text, 1);
    HeadsFixture::addAccountLine(*editor, "101");

    const HeadSave::Outcome outcome = HeadSave(fixture.session(), *editor).run();

    // Head 1 must be unchanged whatever the outcome, which catches a save that writes to another
    // row.
    QCOMPARE(fixture.head(1), otherHead);
    QCOMPARE(errorLog(), QString());
    // An empty expected value marks a refusal: exactly one prompt with the expected message, and a
    // snapshot equal to the one taken before the editor opened.
    if (stored.isEmpty()) {
        QCOMPARE(outcome, HeadSave::Outcome::Stopped);
        QCOMPARE(fixture.prompter().texts(), QStringList{message});
        QCOMPARE(fixture.snapshot(), before);
        return;
    }
    QCOMPARE(outcome, HeadSave::Outcome::Saved);
    QCOMPARE(fixture.prompter().texts(), QStringList{});
    // Expected is code then head; fixture.head adds '|' between them and the 1 passed to
    // fillHeader.
    const QStringList expected{inCode ? stored : "CODE", inCode ? "Head" : stored};
    QCOMPARE(fixture.head(id), expected.join(u'|') + "|1");
    // Reopening the saved row through Edit checks that the text loads back as stored and that
    // loading raises no prompt.
    fixture.selectHead(id);
    QCOMPARE(loadedByEdit(fixture), expected);
    QCOMPARE(fixture.prompter().texts(), QStringList{});
}

void HostileInputTest::searchNeverFails_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");   // the code of the row the search selects
    // Each printable text must select the row whose code is its stored form.
    for (const Hostile &c : printableTexts())
        QTest::newRow(c.name) << c.text << c.stored;
    // These inputs match no code, so the test checks only that no prompt is raised and no error is
    // logged.
    QTest::newRow("long text") << QString(300, u'x') << QString();
    QTest::newRow("control characters") << QString("a\nb") + QChar(0) + "c" << QString();
}

void HostileInputTest::searchNeverFails()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    HeadsFixture fixture;
    int id = 0;
    // Ids run 1 to 10, each code being a printable text's stored form, so every searched text has
    // a row.
    for (const Hostile &c : printableTexts()) {
        ++id;
        fixture.addHead(id, c.stored, "Head " + QString::number(id));
    }
    fixture.listHeads();
    frmMaster &browser = fixture.browser();
    // The browser is shown and made active so the search box can take focus as it would for a
    // user.
    browser.show();
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    const int index = browser.cboSearch->findText("Budget Code");
    QVERIFY(index >= 0);
    browser.cboSearch->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only on user choice, so it is
    // emitted by hand to run whatever the browser connects to it.
    emit browser.cboSearch->activated(index);
    browser.txtsearch->setFocus();

    // The text is typed trimmed, as the codes were stored trimmed.
    typeText(browser.txtsearch, typed.trimmed());

    QCOMPARE(fixture.prompter().texts(), QStringList{});
    QCOMPARE(errorLog(), QString());
    if (!selected.isEmpty()) {
        const FlexGrid &grid = *browser.FlexMaster;
        // Column 1 of the grid holds the code of the selected row.
        QCOMPARE(grid.TextMatrix(grid.Row(), 1), selected);
    }
}

// Bytes another program stored that are not UTF-8 (SQLite keeps what it is
// given; the servers refuse them): the list, the editor and the report read
// them alike, as U+FFFD where a byte is malformed, never as another character;
// and the save does not store the mark in their place unless the user types
// the text again.
void HostileInputTest::malformedStoredTextReadsAlike_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");

    const QString unreadable = QStringLiteral(" holds a character that could not be read (shown as \uFFFD): type the %1 again "
                                              "as it should read");
    // Through SQLite's UTF-16 the first two read as valid characters ("©", U+07D8).
    QTest::newRow("stray continuation byte in the head")
        << "Head" << QByteArray("Admin\xA9stration") << "Budget head" + unreadable.arg("head");
    QTest::newRow("cut four-byte sequence ending the head")
        << "Head" << QByteArray("Administration \xF0\x9F\x98") << "Budget head" + unreadable.arg("head");
    // 0xFF never occurs in valid UTF-8.
    QTest::newRow("byte that is never UTF-8 in the code")
        << "Code" << QByteArray("AD\xFFM") << "Budget code" + unreadable.arg("code");
}

void HostileInputTest::malformedStoredTextReadsAlike()
{
    QFETCH(QString, column);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    if (TestDatabase::onOdbc())
        QSKIP("the servers refuse text that is not UTF-8");
    HeadsFixture fixture;
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration", 2);
    // Casting a blob literal to text makes SQLite keep the raw bytes unchecked; the bytes reach
    // the statement as hex.
    fixture.db().exec(QStringLiteral("update budgetmaster set Budget%1 = cast(x'%2' as text) where BudgetID = 2")
                          .arg(column, QString::fromLatin1(bytes.toHex())));
    const QString storedHex = fixture.db().value(QStringLiteral("select hex(Budget%1) from budgetmaster where BudgetID = 2").arg(column));
    // The hex read back proves that the bytes were kept exactly as given.
    QCOMPARE(storedHex, QString::fromLatin1(bytes.toHex().toUpper()));
    // fromUtf8 gives the expected reading, with malformed bytes turned into U+FFFD; the check
    // confirms each row really is malformed.
    const QString read = QString::fromUtf8(bytes);
    QVERIFY(read.contains(QChar::ReplacementCharacter));
    // Only the corrupted column differs; the other keeps ADM or Administration.
    const QStringList expected{column == "Code" ? read : "ADM", column == "Head" ? read : "Administration"};

    fixture.listHeads();
    fixture.selectHead(2);
    const FlexGrid &grid = *fixture.browser().FlexMaster;
    // The list, the editor and the report must each show the same two strings.
    QCOMPARE((QStringList{grid.TextMatrix(grid.Row(), 1), grid.TextMatrix(grid.Row(), 2)}), expected);
    QCOMPARE(loadedByEdit(fixture), expected);
    // Each value's QVariant type chooses Integer or Text. item(count()) addresses the entry just
    // added, so items are numbered from 1.
    ReportParameterFields parameters(QStringLiteral("rptbudgetaccount"));
    const QList<std::pair<const char *, QVariant>> values{
        {"Login name", "admin"}, {"Report heading", "Budget Head Account List"}, {"Note", ""}, {"Head id", 2}, {"Company id", 1}};
    for (const auto &[name, value] : values) {
        parameters.add(QString::fromLatin1(name), value.typeId() == QMetaType::Int ? ReportParameter::Type::Integer
                                                                                  : ReportParameter::Type::Text);
        parameters.item(parameters.count()).setValue(value);
    }
    // The report definition is read from the source tree and run on the fixture's own connection,
    // so it sees the corrupted row.
    const ReportContent report = ReportContent::fetch(
        ReportDefinitionReader::read(TestDatabase::sourcePath(QStringLiteral("reports/rptbudgetaccount.rpt"))),
        parameters, fixture.db().connection());
    // Head id 2 gives one group, whose row carries that head's code and text.
    QCOMPARE(report.groups.size(), 1);
    const ReportRow &head = report.groups.constFirst().row;
    QCOMPARE((QStringList{head.value("budgetcode").toString(), head.value("budgethead").toString()}), expected);

    // Saved as loaded, the mark would replace the stored bytes: refused, nothing written.
    const QStringList before = fixture.snapshot();
    auto editor = fixture.editor("E");
    // The strings are passed exactly as loaded, with U+FFFD in them, as a user who saves without
    // retyping would.
    HeadsFixture::fillHeader(*editor, expected[0], expected[1], 2);
    HeadsFixture::addAccountLine(*editor, "101");
    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Stopped);
    QCOMPARE(fixture.prompter().texts(), QStringList{refusal});
    QCOMPARE(fixture.snapshot(), before);
    // Compared as hex because a row rewritten with U+FFFD would read as the same QString as the
    // malformed bytes.
    QCOMPARE(fixture.db().value(QStringLiteral("select hex(Budget%1) from budgetmaster where BudgetID = 2").arg(column)),
             storedHex);

    // Typed again, it is saved as typed.
    HeadsFixture::fillHeader(*editor, "ADM", "Administration", 2);
    // The same editor is saved again once the clean values are typed, so a refusal leaves it
    // usable.
    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Saved);
    QCOMPARE(fixture.head(2), QStringLiteral("ADM|Administration|2"));
    QCOMPARE(errorLog(), QString());
}

QTEST_MAIN(HostileInputTest)
#include "tst_hostileinput.moc"
