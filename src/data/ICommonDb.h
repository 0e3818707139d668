#pragma once

#include "base/Component.h"

#include <QString>
#include <QVariant>

class Connection;
class ListView;
class QComboBox;

// The suite's common data component: small reads on the module's connection,
// so that inside a transaction they see its uncommitted changes.
class ICommonDb : public Component
{
public:
    virtual void setAdocon(Connection *connection) = 0;
    virtual Connection *adocon() const = 0;

    // A table, a table list with aliases, or a table followed by a where clause.
    virtual void setStrTablename(const QString &tables) = 0;
    virtual QString strTablename() const = 0;

    // The expression's value in the first row; null when there is none.
    virtual QVariant fnreturnfield(const QString &expression, const QString &condition = QString()) = 0;
    // The largest value of the column among the rows of strTablename, plus one (1 for none).
    virtual double fnGetNextMaxNo(const QString &column) = 0;
    // One entry per row showing the display column, the key column as item data.
    virtual void populatecomboorlist(QComboBox *combo, const QString &keyColumn, const QString &displayColumn,
                                     const QString &condition = QString()) = 0;
    // One line per row; the column named "Skip" is the component's own (a serial number).
    virtual void populatelistview(ListView *list, const QString &tables, const QString &condition,
                                  const QString &column1, const QString &column2, const QString &column3) = 0;
    // Removes the selected line and numbers the remaining lines 1, 2, 3 …
    virtual void fnDeleteListview(bool renumber, ListView *list, bool confirmSelected) = 0;

    // The same reads with the condition's values apart from its text: each '?'
    // of the condition takes the next of 'values', bound, so that no value is
    // ever read as part of the statement. The module's own callers use these.
    virtual QVariant fnreturnfield(const QString &expression, const QString &condition, const QVariantList &values) = 0;
    virtual double fnGetNextMaxNo(const QString &column, const QString &condition, const QVariantList &values) = 0;
    virtual void populatecomboorlist(QComboBox *combo, const QString &keyColumn, const QString &displayColumn,
                                     const QString &condition, const QVariantList &values) = 0;
    virtual void populatelistview(ListView *list, const QString &tables, const QString &condition,
                                  const QVariantList &values, const QString &column1, const QString &column2,
                                  const QString &column3) = 0;
};
