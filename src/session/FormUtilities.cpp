#include "FormUtilities.h"

#include "platform/Prompter.h"

#include "Session.h"
#include "base/AppError.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

const char *const tagProperty = "Tag";

// A check box's value as the stored snapshots hold it: 0 unchecked, 1 checked, 2 grayed.
int checkValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

// A text box of the window, not the editor inside a combo box or a spin box.
const QLineEdit *asTextBox(const QWidget *control)
{
    const QWidget *owner = control->parentWidget();
    if (qobject_cast<const QComboBox *>(owner) || qobject_cast<const QAbstractSpinBox *>(owner))
        return nullptr;
    return qobject_cast<const QLineEdit *>(control);
}

// The snapshot of an input control; invalid for the kinds that are not compared.
QVariant snapshotOf(const QWidget *control)
{
    if (const auto *textBox = asTextBox(control))
        return textBox->text();
    if (const auto *comboBox = qobject_cast<const QComboBox *>(control))
        return comboBox->currentText();
    if (const auto *checkBox = qobject_cast<const QCheckBox *>(control))
        return checkValue(checkBox);
    if (const auto *listView = qobject_cast<const ListView *>(control))
        return listView->count() > 0 ? QVariant(listView->signature()) : QVariant(0);
    return {};
}

// The window's own controls; those of a window it owns (the editor's account picker) belong to that one.
QList<QWidget *> controlsOf(QWidget *window)
{
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    controls.removeIf([window](const QWidget *control) { return control->window() != window; });
    return controls;
}

bool differsFromTag(const QWidget *control)
{
    const QString tag = control->property(tagProperty).toString();
    if (const auto *textBox = asTextBox(control))
        return textBox->text().trimmed() != tag.trimmed();
    if (const auto *comboBox = qobject_cast<const QComboBox *>(control))
        return comboBox->currentText().trimmed() != tag.trimmed();
    if (const auto *checkBox = qobject_cast<const QCheckBox *>(control))
        return checkValue(checkBox) != TextConversion::leadingNumber(tag);
    if (const auto *listView = qobject_cast<const ListView *>(control))
        return listView->signature().toUpper() != tag.toUpper();
    return false;
}

// The list query cut before its first "order", found as plain text, with the
// condition added to its where clause.
QString masterRowQuery(const MasterBrowserState &browser, const QString &condition)
{
    const qsizetype order = browser.gstrMasterSql.indexOf(QLatin1String("order"), 0, Qt::CaseInsensitive);
    const QString base = order < 0 ? browser.gstrMasterSql : browser.gstrMasterSql.left(order);
    const bool filtered = base.contains(QLatin1String("where"), Qt::CaseInsensitive);
    return base + (filtered ? QStringLiteral(" and ") : QStringLiteral(" where ")) + condition;
}

// A grid cell takes text only: a null field cannot be put into one.
QString cellText(const Recordset &row, int field)
{
    if (row.field(field).isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Budgeting"),
                       QStringLiteral("Invalid use of Null"));
    return row.text(field);
}

void refreshCurrentRow(FlexGrid &grid, const Recordset &row, int cols)
{
    for (int c = 1; c < cols; ++c)
        grid.setTextMatrix(grid.Row(), c, cellText(row, c));
}

void fillCurrentRow(FlexGrid &grid, const Recordset &row, int cols)
{
    for (int c = 0; c < cols; ++c)
        grid.setTextMatrix(grid.Row(), c, cellText(row, c));
}

void appendAndSelectRow(FlexGrid &grid, const Recordset &row, int cols, qint32 id)
{
    QString line = QString::number(id);
    for (int c = 1; c < cols; ++c)
        line += u'\t' + cellText(row, c);
    grid.AddItem(line);
    grid.selectWholeRow(grid.Rows() - 1);
}

}

void inform(const Session &session, const QString &text)
{
    msgBox(text, MsgButtons::OK, MsgIcon::Information, session.gstrMsgTitle);
}

void SaveControlTags(QWidget *window)
{
    for (QWidget *control : controlsOf(window)) {
        const QVariant snapshot = snapshotOf(control);
        if (snapshot.isValid())
            control->setProperty(tagProperty, snapshot);
    }
}

bool fnControlsChanged(QWidget *window)
{
    const QList<QWidget *> controls = controlsOf(window);
    return std::any_of(controls.cbegin(), controls.cend(), differsFromTag);
}

void EnterAsTab(int keyCode)
{
    if (keyCode != 13)
        return;
    // Queued, so the Enter being handled finishes first; the window moves its
    // focus on as for a Tab typed by the user.
    if (QWidget *window = QApplication::activeWindow())
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

void RefreshMasterRow(Session &session, FlexGrid &FlexMaster, const QString &condition, qint32 id)
{
    RefreshMasterRow(session, FlexMaster, condition, {}, id);
}

void RefreshMasterRow(Session &session, FlexGrid &FlexMaster, const QString &condition, const QVariantList &values,
                      qint32 id)
{
    const qint16 cols = TextConversion::toInt16(FlexMaster.Cols());
    Recordset row(session.adoConnection(), masterRowQuery(session.browser, condition),
                  session.browser.masterSqlValues + values);
    if (row.eof())
        return;
    if (session.browser.GStrMasterNewEditFlag == QLatin1String("E")) {
        refreshCurrentRow(FlexMaster, row, cols);
        return;
    }
    // A list that showed no head has its one empty row filled; any other gets a new last row.
    const bool onlyEmptyRow = FlexMaster.TextMatrix(1, 1).isEmpty() && FlexMaster.Rows() == 2;
    if (onlyEmptyRow)
        fillCurrentRow(FlexMaster, row, cols);
    else
        appendAndSelectRow(FlexMaster, row, cols, id);
}
