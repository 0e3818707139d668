#include "platform/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// The message boxes on screen.
class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void wideEnoughForItsTitle_data();
    void wideEnoughForItsTitle();
};

void MessageBoxTest::wideEnoughForItsTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("short text, module title") << "Select Account"
                                              << "Orvane Vendral Ver 5.0 - Budget and Target - Acme Traders";
    QTest::newRow("long text") << QString("Are you sure you want to delete condition - ").repeated(3) << "Orvane";
}

// A short message must not cut the module's title off in the title bar.
void MessageBoxTest::wideEnoughForItsTitle()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    int width = 0;
    int titleWidth = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        width = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(title);
        box->accept();
    });

    QtPrompter().show({text, title, MsgIcon::Information, MsgButtons::OK, 1});

    // The title bar holds the window's icon and buttons beside the title.
    constexpr int TitleBarIconAndButtons = 80;
    QVERIFY2(width >= titleWidth + TitleBarIconAndButtons, qPrintable(QString("box %1 px, title %2 px").arg(width).arg(titleWidth)));
}

QTEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
