#include "session/ModuleImages.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList buttons{"BudgetAllocation", "BAlloc", "Reports", "Exit", "Tran"};

QColor centreOf(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage().pixelColor(16, 16);
}

}

// The toolbar's icons: the desktop's theme first, Adwaita behind a desktop
// theme that has nothing behind it, the module's own drawing where no theme
// has the icon; every button has one, and a disabled one looks otherwise.
class ModuleImagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawnWithoutATheme();
    void theDesktopsThemeFirst();
    void adwaitaBehindTheDesktopsTheme();

private:
    QTemporaryDir m_themes;
    QTemporaryDir m_nothing;
};

// A desktop theme "desk" with a red exit icon and nothing else, and nothing behind it.
void ModuleImagesTest::initTestCase()
{
    QDir themes(m_themes.path());
    QVERIFY(themes.mkpath("desk/32x32/actions"));
    QFile index(themes.filePath("desk/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=desk\nDirectories=32x32/actions\n\n"
                "[32x32/actions]\nSize=32\nContext=Actions\nType=Fixed\n");
    index.close();
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(themes.filePath("desk/32x32/actions/application-exit.png")));
}

void ModuleImagesTest::drawnWithoutATheme()
{
    QIcon::setThemeSearchPaths({m_nothing.path()});
    QIcon::setThemeName("desk");

    for (const QString &key : buttons + QStringList{"Logo"}) {
        const QIcon icon = ModuleImages::image(key);
        QVERIFY2(!icon.isNull(), qPrintable(key));
        QCOMPARE(icon.name(), QString());
        QVERIFY2(icon.pixmap(24, QIcon::Normal).toImage() != icon.pixmap(24, QIcon::Disabled).toImage(),
                 qPrintable(key));
    }
    QVERIFY(ModuleImages::image("Unknown").isNull());
}

void ModuleImagesTest::theDesktopsThemeFirst()
{
    QIcon::setThemeSearchPaths({m_themes.path()});
    QIcon::setThemeName("desk");

    const QIcon exit = ModuleImages::image("Exit");
    QCOMPARE(exit.name(), QString("application-exit"));
    QCOMPARE(centreOf(exit), QColor(Qt::red));
    QVERIFY(exit.pixmap(24, QIcon::Normal).toImage() != exit.pixmap(24, QIcon::Disabled).toImage());
    // What the theme lacks is drawn; the logo is the module's own.
    for (const QString &key : QStringList{"Tran", "Reports", "Logo"}) {
        const QIcon icon = ModuleImages::image(key);
        QVERIFY2(!icon.isNull(), qPrintable(key));
        QCOMPARE(icon.name(), QString());
    }
}

void ModuleImagesTest::adwaitaBehindTheDesktopsTheme()
{
    const QString installed = "/usr/share/icons";
    if (!QFile::exists(installed + "/Adwaita/index.theme"))
        QSKIP("adwaita-icon-theme is not installed");
    QIcon::setThemeSearchPaths({m_themes.path(), installed});
    ModuleImages::useAdwaitaBehindTheDesktopTheme();
    QIcon::setThemeName("desk");

    QCOMPARE(QIcon::fallbackThemeName(), QString("Adwaita"));
    QCOMPARE(centreOf(ModuleImages::image("Exit")), QColor(Qt::red));
    const QStringList names{"x-office-spreadsheet", "x-office-spreadsheet", "x-office-document", "application-exit",
                            "accessories-calculator"};
    for (qsizetype i = 0; i < buttons.size(); ++i)
        QCOMPARE(ModuleImages::image(buttons[i]).name(), names[i]);
    QCOMPARE(ModuleImages::image("Logo").name(), QString());
}

QTEST_MAIN(ModuleImagesTest)
#include "tst_moduleimages.moc"
