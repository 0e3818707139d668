/*
 * Tests how the module's windows fit the screen and how their mnemonics are given. ScreenFit's
 * fitFrame and clearPlace are checked on fixed rectangles. Each named window that Windows::make
 * builds is then fitted into several screen areas with a drawn frame counted in, shown, and
 * checked for size and for buttons left outside. Helper functions collect the texts that carry '&'
 * and report letters used twice. Other tests give the editor both head words, open the picker
 * through the editor's Add menu with a scripted dialog handler to see where it stands, and check
 * list captions under a large application font.
 */
#include "EditorFixture.h"
#include "LargeApplicationFont.h"
#include "TestDatabase.h"
#include "data/HeadKind.h"
#include "data/ReportParameterFields.h"
#include "data/ReportWindowOptions.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "pickers/frmbudgetpopup.h"
#include "pickers/frmdeparment.h"
#include "platform/ListView.h"
#include "platform/ScreenFit.h"
#include "session/AppSettings.h"
#include "mainwindow/BudgettingMain.h"
#include "mainwindow/FrmLogOffSystem.h"
#include "session/frmAboutAdmin.h"
#include "suite/Report.h"
#include "suite/ReportEngine.h"
#include "suite/ReportPreviewWindow.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// These names feed both windowsFitTheScreen_data and mnemonicsAreUnique_data and must match the
// strings tested in make(); an unknown name gives a null window, which fails QVERIFY.
const QStringList windows{"main window", "browser", "editor", "picker", "department dialog", "log off", "about",
                          "report preview"};

// A frame as window systems draw one: a title bar and thin borders.
const QMargins titleBar(4, 30, 4, 4);

// Every window of the module, built as its opener builds it, on the editor
// fixture's session and database.
class Windows
{
public:
    // m_editor is built from the fixture's budgetEditor(), so m_fixture must stay declared before
    // m_editor.
    Windows()
        : m_editor(m_fixture.budgetEditor())
    {
        m_editor.setWindowTitle(QStringLiteral("Budget"));
    }

    EditorFixture &fixture() { return m_fixture; }
    frmBudandTarget &editor() { return m_editor; }

    // Each call builds a new window that the caller owns. The picker is built on m_editor's lists
    // and tab widget, so it must be destroyed before this Windows object, which the tests ensure
    // by declaring Windows first.
    std::unique_ptr<QWidget> make(const QString &name)
    {
        Session &session = m_fixture.session();
        if (name == "main window")
            return std::make_unique<BudgettingMain>(session);
        if (name == "browser")
            return std::make_unique<frmMaster>(session);
        if (name == "editor") {
            auto editor = std::make_unique<frmBudandTarget>(session, m_fixture.grid(), HeadKind::budget());
            editor->setWindowTitle(QStringLiteral("Budget"));
            return editor;
        }
        if (name == "picker")
            return std::make_unique<frmbudgetpopup>(
                AccountPickerSource{session.adoConnection(), m_editor.kind(), session.gintCompanyId, session.gstrMsgTitle},
                *m_editor.lvwAccountwise, *m_editor.lvwDepartmentwise, *m_editor.sstabbudget, m_addFlag);
        if (name == "department dialog")
            return std::make_unique<frmdeparment>(session);
        if (name == "log off")
            return std::make_unique<FrmLogOffSystem>(session, nullptr);
        if (name == "about")
            return std::make_unique<frmAboutAdmin>(session);
        // The engine and report are kept as members because the preview window is given the report
        // by reference; the report is logged on, given parameters 1 and 2, run, and the window is
        // set to 800 x 600.
        if (name == "report preview") {
            const AppSettings &settings = appSettings();
            m_engine.LogOnServer(QStringLiteral("pdsodbc.dll"), settings.dsn, settings.databaseName, settings.user,
                                 settings.password);
            m_report = m_engine.open(TestDatabase::sourcePath(QStringLiteral("reports/rptbudgetcoverage.rpt")));
            m_report->parameters().item(1).setValue(QStringLiteral("admin"));
            m_report->parameters().item(2).setValue(1);
            m_report->run();
            auto window = std::make_unique<ReportPreviewWindow>(*m_report, ReportWindowOptions{});
            window->resize(800, 600);
            return window;
        }
        // An unknown name gives an empty pointer.
        return {};
    }

private:
    EditorFixture m_fixture;
    frmBudandTarget m_editor;
    QString m_addFlag = QStringLiteral("A");
    ReportEngine m_engine;
    std::unique_ptr<Report> m_report;
};

// The letter that Alt and it reach, lower-cased; none when the text has none.
QChar mnemonicOf(const QString &text)
{
    // Looks for '&' followed by a character other than '&'. A doubled "&&" is a written ampersand
    // and is skipped as a pair, so "Save && &Close" gives 'c'. A lone '&' at the end is never
    // read, because the loop stops one character early.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

// The texts of a window that carry a mnemonic: its labels, buttons, group
// boxes, tabs and menu bar titles, each with what it belongs to.
QList<std::pair<QString, QString>> mnemonicTexts(const QWidget &window)
{
    // Object names label the owners; tabs have no object of their own, so they are labelled by
    // index.
    QList<std::pair<QString, QString>> texts;
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts.append({label->objectName(), label->text()});
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        texts.append({button->objectName(), button->text()});
    for (const QGroupBox *box : window.findChildren<QGroupBox *>())
        texts.append({box->objectName(), box->title()});
    for (const QTabBar *tabs : window.findChildren<QTabBar *>()) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            texts.append({QStringLiteral("tab %1").arg(tab), tabs->tabText(tab)});
    }
    // Only the menu bar titles count here, since they share Alt with the window; items are checked
    // within their own menu in mnemonicsAreUnique.
    if (const auto *main = qobject_cast<const QMainWindow *>(&window)) {
        for (const QAction *menu : main->menuBar()->actions())
            texts.append({menu->objectName(), menu->text()});
    }
    return texts;
}

// Texts that share a mnemonic, "letter: first, second"; empty when none do.
QStringList clashes(const QList<std::pair<QString, QString>> &texts)
{
    // Keyed by letter, so the report lists clashes in letter order. For example, "&Add" and
    // "&About" give one entry under 'a' with both owners.
    QMap<QChar, QStringList> owners;
    for (const auto &[owner, text] : texts) {
        const QChar letter = mnemonicOf(text);
        if (!letter.isNull())
            owners[letter].append(owner + " \"" + text + '"');
    }
    QStringList found;
    for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner) {
        if (owner.value().size() > 1)
            found.append(QString(owner.key()) + ": " + owner.value().join(", "));
    }
    return found;
}

// The buttons of a shown window that do not lie wholly inside it.
QStringList buttonsOutside(const QWidget &window)
{
    QStringList outside;
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        // Hidden buttons and Qt's own buttons, named with "qt_", are skipped.
        if (!button->isVisible() || button->objectName().startsWith("qt_"))
            continue;
        // The button's rectangle is taken in window coordinates and must lie wholly within
        // window.rect().
        const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
        if (!window.rect().contains(place))
            outside.append(button->objectName() + " " + button->text());
    }
    return outside;
}

QString describe(const QRect &rect)
{
    // Written as "x,y wxh", for failure messages.
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

}

// Every window opens within the screen's free area, keeps its buttons in view
// down to 800 x 600, and gives each mnemonic letter once; the picker stands
// clear of the editor's fields and lines.
class WindowFitTest : public QObject
{
    Q_OBJECT

private slots:
    void fitFrame_data();
    void fitFrame();
    void clearPlace_data();
    void clearPlace();
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
    void mnemonicsAreUnique_data();
    void mnemonicsAreUnique();
    void editorMnemonicsOfBothKinds();
    void pickerStandsClearOfFieldsAndLines();
    void captionsFitALargeFont_data();
    void captionsFitALargeFont();
};

void WindowFitTest::fitFrame_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");

    // A frame that is wholly inside stays put; one too large is cut to the area; otherwise it is
    // moved in by its overflow.
    const QRect screen(0, 0, 800, 600);
    QTest::newRow("inside stays") << QRect(10, 20, 300, 200) << screen << QRect(10, 20, 300, 200);
    QTest::newRow("too wide and tall: the whole area") << QRect(0, 0, 968, 600) << QRect(0, 0, 800, 570)
                                                       << QRect(0, 0, 800, 570);
    // 700 + 300 = 1000 is past 800, so x becomes 500; 500 + 200 = 700 is past 600, so y becomes
    // 400.
    QTest::newRow("off the right and bottom: moved in") << QRect(700, 500, 300, 200) << screen
                                                        << QRect(500, 400, 300, 200);
    QTest::newRow("off the left and top: moved in") << QRect(-50, -10, 300, 200) << screen << QRect(0, 0, 300, 200);
    // 1024 x 700 fits in the area, so the frame keeps its size and only moves to the area's corner
    // at 48,32.
    QTest::newRow("panel on the left and top") << QRect(0, 0, 1024, 700) << QRect(48, 32, 1318, 736)
                                               << QRect(48, 32, 1024, 700);
    // x moves from 1900 to the area's left edge at 1920; 100 + 700 = 800 is past 720, so y becomes
    // 20.
    QTest::newRow("second screen") << QRect(1900, 100, 900, 700) << QRect(1920, 0, 1280, 720)
                                   << QRect(1920, 20, 900, 700);
}

void WindowFitTest::fitFrame()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QTEST(ScreenFit::fitFrame(frame, available), "fitted");
}

void WindowFitTest::clearPlace_data()
{
    QTest::addColumn<QList<QPoint>>("places");
    QTest::addColumn<QPoint>("expected");

    // An area of 800 x 600; the fields and lines at (0, 0) 500 x 400; the window is 250 x 150.
    QTest::newRow("first place clear") << QList<QPoint>{{510, 0}, {0, 410}} << QPoint(510, 0);
    QTest::newRow("first place off the area: the next") << QList<QPoint>{{700, 0}, {0, 410}} << QPoint(0, 410);
    QTest::newRow("first place over the lines: the next") << QList<QPoint>{{100, 100}, {0, 410}} << QPoint(0, 410);
    // (100,100) covers 250 x 150 of the lines, and (400,500) runs off the bottom. The second
    // covers none of the lines, so it is chosen and moved up by 500 + 150 - 600 = 50, to y 450.
    QTest::newRow("none clear: the one covering least, moved in")
        << QList<QPoint>{{100, 100}, {400, 500}} << QPoint(400, 450);
}

void WindowFitTest::clearPlace()
{
    QFETCH(QList<QPoint>, places);
    QTEST(ScreenFit::clearPlace(QSize(250, 150), places, {QRect(0, 0, 500, 400)}, QRect(0, 0, 800, 600)),
          "expected");
}

void WindowFitTest::windowsFitTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QRect>("available");

    // The last area is 1920 x 1080 seen at 1.5 scale, so 1280 x 720; the panel takes 40 pixels
    // from 768.
    const QList<std::pair<const char *, QRect>> screens{{"800x600", QRect(0, 0, 800, 600)},
                                                        {"1024x768", QRect(0, 0, 1024, 768)},
                                                        {"1366x768 with a panel", QRect(0, 0, 1366, 728)},
                                                        {"1920x1080 at 1.5", QRect(0, 0, 1280, 720)}};
    for (const QString &window : windows) {
        for (const auto &[name, area] : screens)
            QTest::addRow("%s, %s", qPrintable(window), name) << window << area;
    }
}

void WindowFitTest::windowsFitTheScreen()
{
    QFETCH(QString, window);
    QFETCH(QRect, available);
    Windows all;
    QVERIFY(all.fixture().connected());
    const std::unique_ptr<QWidget> shown = all.make(window);
    QVERIFY(shown);

    // fitWithin is given the title bar's margins, so it fits the whole frame, not just the client
    // area, into the area.
    ScreenFit::fitWithin(*shown, available, titleBar);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // Lets the layouts settle before button positions are read.
    QCoreApplication::processEvents();

    // The frame is the geometry plus the drawn margins; only its size is checked against the area,
    // not where it stands.
    const QRect frame = shown->geometry().marginsAdded(titleBar);
    QVERIFY2(frame.width() <= available.width() && frame.height() <= available.height(),
             qPrintable(describe(frame) + " in " + describe(available)));
    QVERIFY2(buttonsOutside(*shown).isEmpty(), qPrintable(buttonsOutside(*shown).join("; ")));
}

void WindowFitTest::mnemonicsAreUnique_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &window : windows)
        QTest::newRow(qPrintable(window)) << window;
}

void WindowFitTest::mnemonicsAreUnique()
{
    QFETCH(QString, window);
    Windows all;
    const std::unique_ptr<QWidget> made = all.make(window);
    QVERIFY(made);
    const QStringList found = clashes(mnemonicTexts(*made));
    QVERIFY2(found.isEmpty(), qPrintable(found.join("; ")));
    // Each menu of the main window on its own.
    if (auto *main = qobject_cast<QMainWindow *>(made.get())) {
        for (const QAction *title : main->menuBar()->actions()) {
            QList<std::pair<QString, QString>> items;
            for (const QAction *item : title->menu()->actions())
                items.append({item->objectName(), item->text()});
            QVERIFY2(clashes(items).isEmpty(), qPrintable(clashes(items).join("; ")));
        }
    }
}

// The editor as the browser titles it for each kind of head, and for a copy.
void WindowFitTest::editorMnemonicsOfBothKinds()
{
    Windows all;
    frmBudandTarget &editor = all.editor();
    for (const QString &word : {QStringLiteral("Budget"), QStringLiteral("Target")}) {
        // Sets the captions as the browser does for each head word: the code label takes the
        // word's first letter, 'b' or 't', and the head label takes 'h'; both must clash with
        // nothing else.
        editor.lblBudcode->setText("&" + word + " Code");
        editor.lblBugethead->setText(word + " &Head");
        const QList<std::pair<QString, QString>> texts = mnemonicTexts(editor);
        QVERIFY2(clashes(texts).isEmpty(), qPrintable(clashes(texts).join("; ")));
        for (const auto &[owner, text] : texts) {
            // Tabs, buttons and labels named with "cmd" or "lbl", and Label1, must each have a
            // mnemonic; other texts may go without.
            if (owner.startsWith("tab") || owner.startsWith("cmd") || owner.startsWith("lbl") || owner == "Label1")
                QVERIFY2(!mnemonicOf(text).isNull(), qPrintable(owner + " \"" + text + "\" has no mnemonic"));
        }
    }
}

// The editor filling the screen's width leaves no room beside it: the picker
// stands below the lines, over the editor's buttons, not over the fields or the lines.
void WindowFitTest::pickerStandsClearOfFieldsAndLines()
{
    Windows all;
    frmBudandTarget &editor = all.editor();
    const QRect screen = editor.screen()->availableGeometry();
    // Forty pixels short of the screen's width leaves no room beside the editor, so the picker can
    // only go above or below.
    editor.resize(screen.width() - 40, 300);
    editor.move(screen.topLeft());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QRect picked;
    for (int tab : {0, 1}) {
        editor.sstabbudget->setCurrentIndex(tab);
        // The handler runs when the picker opens: it records the picker's frame on screen, then
        // rejects it so trigger() can return. It is registered again for each tab.
        all.fixture().scripts().on("frmbudgetpopup", [&](QDialog *dialog) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            picked = dialog->frameGeometry();
            dialog->reject();
        });
        // The Add menu opens the picker from the tab that is current.
        editor.mnuAdd->trigger();

        // Both rectangles are mapped to global coordinates to compare with the dialog's
        // frameGeometry.
        const QRect pages(editor.sstabbudget->mapToGlobal(QPoint(0, 0)), editor.sstabbudget->size());
        const QRect fields(editor.frabudandtarget->mapToGlobal(QPoint(0, 0)), editor.frabudandtarget->size());
        // A valid rectangle shows that the handler ran, so the checks below are not against an
        // empty frame.
        QVERIFY(picked.isValid());
        QVERIFY2(!picked.intersects(pages) && !picked.intersects(fields),
                 qPrintable(describe(picked) + " over " + describe(pages) + " or " + describe(fields)));
        QVERIFY2(screen.contains(picked), qPrintable(describe(picked) + " off " + describe(screen)));
    }
}

void WindowFitTest::captionsFitALargeFont_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("lists");
    QTest::newRow("department dialog") << "department dialog" << 1;
    QTest::newRow("editor") << "editor" << 2;
}

// With a 16 pt font no shown column's caption is cut: each is at least as wide
// as its text in the header's font and the style's margins.
void WindowFitTest::captionsFitALargeFont()
{
    QFETCH(QString, window);
    // Declared outside the block, so the windows built inside are destroyed before the large font
    // ends.
    const LargeApplicationFont large(16);
    QStringList cut;
    int lists = 0;
    {
        Windows all;
        QVERIFY(all.fixture().connected());
        const std::unique_ptr<QWidget> shown = all.make(window);
        QVERIFY(shown);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        for (const ListView *list : shown->findChildren<ListView *>()) {
            ++lists;
            const QHeaderView *header = list->header();
            // The style's header margin applies on both sides of a caption.
            const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            // Shows that the 16 pt font reached the header.
            QVERIFY(header->font().pointSizeF() >= 16);
            for (int column = 0; column < list->columnCount(); ++column) {
                if (list->isColumnHidden(column))
                    continue;
                const QString caption = list->headerItem()->text(column);
                // For example, a caption 90 pixels wide with a 4-pixel header margin needs a
                // section of 98.
                const int needed = header->fontMetrics().horizontalAdvance(caption) + margins;
                if (header->sectionSize(column) < needed)
                    cut.append(QStringLiteral("%1 \"%2\": %3 < %4")
                                   .arg(list->objectName(), caption)
                                   .arg(header->sectionSize(column))
                                   .arg(needed));
            }
        }
    }
    // The count of lists found shows the check ran; zero lists would leave the list of cut
    // captions empty.
    QTEST(lists, "lists");
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

QTEST_MAIN(WindowFitTest)
#include "tst_windowfit.moc"
