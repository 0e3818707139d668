/*
 * Shows a dialog listing the name/value pairs a module component received, one list line per pair
 * in the order given, with columns for the name, a readable type and the value's text. typeName
 * and valueText are static and need no window. valueText masks any value whose name matches the
 * access-token property, ignoring case, before it looks at the value's type.
 */
#include "ModuleComponentWindow.h"

#include "data/Connection.h"
#include "platform/ListView.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The session's access token arrives under this name; it is a secret.
const QString accessTokenProperty = QStringLiteral("strProjectKey");
// The mask has a fixed length, so it gives no hint of how long the token is.
const QString masked = QStringLiteral("********");

}

ModuleComponentWindow::ModuleComponentWindow(const QString &title, const ReceivedValues &values, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ModuleComponentWindow"));
    setWindowTitle(title);

    auto *heading = new QLabel(
        QStringLiteral("%1 received these values from the budgeting module, in this order:").arg(title), this);
    heading->setWordWrap(true);

    lvwValues = new ListView(this);
    lvwValues->setObjectName(QStringLiteral("lvwValues"));
    lvwValues->addColumn(QStringLiteral("Property"), 2200);
    lvwValues->addColumn(QStringLiteral("Type"), 1800);
    lvwValues->addColumn(QStringLiteral("Value"), 3600);
    // Pairs with the same name each get their own line; nothing is merged.
    for (const auto &[name, value] : values) {
        const int line = lvwValues->addLine(name);
        lvwValues->setSubItem(line, 1, typeName(value));
        lvwValues->setSubItem(line, 2, valueText(name, value));
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(lvwValues, 1);
    layout->addWidget(buttons);
    resize(560, 320);
}

QString ModuleComponentWindow::typeName(const QVariant &value)
{
    // This is tested before the switch because a Connection pointer has a custom type id that
    // matches none of the cases; otherwise it would show Qt's raw type name.
    if (value.metaType() == QMetaType::fromType<Connection *>())
        return QStringLiteral("object");
    switch (value.typeId()) {
    case QMetaType::Short: return QStringLiteral("16-bit integer");
    case QMetaType::Int: return QStringLiteral("32-bit integer");
    case QMetaType::Double: return QStringLiteral("double");
    case QMetaType::QString: return QStringLiteral("text");
    case QMetaType::QDate: return QStringLiteral("date");
    // Any other type falls back to Qt's own name for it, such as "bool" or "qlonglong".
    default: return QString::fromLatin1(value.typeName());
    }
}

QString ModuleComponentWindow::valueText(const QString &name, const QVariant &value)
{
    // The name is tested first, so the token is masked whatever type it arrives as, and
    // "STRPROJECTKEY" is masked too.
    if (name.compare(accessTokenProperty, Qt::CaseInsensitive) == 0)
        return masked;
    // A null Connection pointer is shown as "none" rather than being dereferenced.
    if (value.metaType() == QMetaType::fromType<Connection *>()) {
        const Connection *connection = value.value<Connection *>();
        if (!connection)
            return QStringLiteral("none");
        return connection->isOpen() ? QStringLiteral("the module's connection, open")
                                    : QStringLiteral("the module's connection, not open");
    }
    // A date shows as day, month and four-digit year, each part with leading zeros.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

#include "moc_ModuleComponentWindow.cpp"
