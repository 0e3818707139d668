#include "session/ModuleImages.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString adwaita = "/usr/share/icons/Adwaita/index.theme";

QColor centreOf(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage().pixelColor(16, 16);
}

void addButtons()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("allocation") << "BudgetAllocation" << "x-office-spreadsheet";
    QTest::newRow("allocation, short key") << "BAlloc" << "x-office-spreadsheet";
    QTest::newRow("reports") << "Reports" << "x-office-document";
    QTest::newRow("exit") << "Exit" << "application-exit";
    QTest::newRow("transactions") << "Tran" << "accessories-calculator";
}

}

// The toolbar's icons: each button the icon of its meaning from the desktop's
// theme, Adwaita behind it where the desktop has none, as a session without a
// desktop has; the logo is the module's own.
class ModuleImagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void underNoDesktopTheme_data() { addButtons(); }
    void underNoDesktopTheme();
    void theDesktopsThemeFirst_data() { addButtons(); }
    void theDesktopsThemeFirst();
    void logoAndUnknownKeys();

private:
    QTemporaryDir m_themes;
};

// What the program does first, with the theme and icon folders a session
// without a desktop gets.
void ModuleImagesTest::initTestCase()
{
    QVERIFY2(QFile::exists(adwaita), "the icons need Debian's adwaita-icon-theme installed");
    ModuleImages::useAdwaitaBehindTheDesktopTheme();
    QCOMPARE(QIcon::fallbackThemeName(), QString("Adwaita"));
}

void ModuleImagesTest::underNoDesktopTheme()
{
    QFETCH(QString, key);
    QFETCH(QString, name);

    QCOMPARE(ModuleImages::themeName(key), name);
    const QIcon icon = ModuleImages::image(key);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.name(), name);
    QVERIFY(!icon.pixmap(24, QIcon::Normal).isNull());
    QVERIFY(icon.pixmap(24, QIcon::Normal).toImage() != icon.pixmap(24, QIcon::Disabled).toImage());
}

// A desktop theme "desk" with a red exit icon and nothing else: its icon wins,
// and what it lacks comes from Adwaita behind it.
void ModuleImagesTest::theDesktopsThemeFirst()
{
    QFETCH(QString, key);
    QFETCH(QString, name);

    QDir themes(m_themes.path());
    if (!themes.exists("desk/index.theme")) {
        QVERIFY(themes.mkpath("desk/32x32/actions"));
        QFile index(themes.filePath("desk/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=desk\nDirectories=32x32/actions\n\n"
                    "[32x32/actions]\nSize=32\nContext=Actions\nType=Fixed\n");
        index.close();
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(themes.filePath("desk/32x32/actions/application-exit.png")));
        QIcon::setThemeSearchPaths(QStringList{m_themes.path()} + QIcon::themeSearchPaths());
        QIcon::setThemeName("desk");
    }

    const QIcon icon = ModuleImages::image(key);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.name(), name);
    QCOMPARE(centreOf(icon) == QColor(Qt::red), key == "Exit");
}

void ModuleImagesTest::logoAndUnknownKeys()
{
    const QIcon logo = ModuleImages::image("Logo");
    QVERIFY(!logo.isNull());
    QCOMPARE(logo.name(), QString());
    QCOMPARE(ModuleImages::themeName("Logo"), QString());
    QVERIFY(ModuleImages::image("Unknown").isNull());
    QVERIFY(ModuleImages::image("").isNull());
}

QTEST_MAIN(ModuleImagesTest)
#include "tst_moduleimages.moc"
