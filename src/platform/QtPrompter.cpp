#include "QtPrompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QList<QMessageBox::StandardButton> buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return {QMessageBox::Ok};
    case MsgButtons::OKCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MsgButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok};
}

MsgResult resultOf(int button)
{
    switch (button) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return MsgResult::OK;
    }
}

// A message box sizes itself to its text alone, and a short text cut the
// module's long title off in the title bar. The box is held at least as wide
// as the title and the title bar's buttons; the window system's title font
// is not known here, the box's own font stands in for it.
void fitTitle(QMessageBox &box, const QString &title)
{
    constexpr int TitleBarButtons = 120;
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (!layout)
        return;
    const int width = box.fontMetrics().horizontalAdvance(title) + TitleBarButtons;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

}

MsgResult QtPrompter::show(const Prompt &prompt)
{
    QMessageBox box(iconOf(prompt.icon), prompt.title, prompt.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const QList<QMessageBox::StandardButton> buttons = buttonsOf(prompt.buttons);
    for (QMessageBox::StandardButton button : buttons)
        box.addButton(button);
    const int defaultIndex = qBound(1, prompt.defaultButton, int(buttons.size())) - 1;
    box.setDefaultButton(buttons.at(defaultIndex));
    fitTitle(box, prompt.title);
    if (buttons.size() == 1)
        box.setEscapeButton(buttons.first());
    else if (prompt.buttons == MsgButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    const int answer = box.exec();
    // Closing the box any other way counts as its cancel or last button.
    if (answer == QMessageBox::NoButton || answer < 0)
        return prompt.buttons == MsgButtons::OK ? MsgResult::OK : MsgResult::Cancel;
    return resultOf(answer);
}
