// The floor of the start-up benchmark: a Qt program that shows one dialog and
// nothing else.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QPushButton(QStringLiteral("&Ok"), &dialog));
    dialog.resize(460, 340);
    dialog.show();
    return app.exec();
}
