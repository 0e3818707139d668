#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class ListView;

// The window of our stand-in module components: it lists, in the order they
// arrived, the properties the budgeting module handed over, each with its
// type and value, so that a user can see exactly what a component received.
class ModuleComponentWindow : public QDialog
{
    Q_OBJECT

public:
    using ReceivedValues = QList<std::pair<QString, QVariant>>;

    ModuleComponentWindow(const QString &title, const ReceivedValues &values, QWidget *parent = nullptr);

    // How a value's type and content are shown; the access token never is.
    static QString typeName(const QVariant &value);
    static QString valueText(const QString &name, const QVariant &value);

    ListView *lvwValues = nullptr;
};
