/*
 * Runs plain selects on the connection set through setAdocon and turns the rows into a single
 * value, the next number after a maximum, combo entries or list-view lines. Each overload without
 * values forwards an empty list. A condition is appended after "where" only when it is not blank,
 * and the values go to Recordset along with the statement. Every query goes through connection(),
 * so a call made before a connection is set throws.
 */
#include "clscommondb.h"

#include "base/AppError.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "platform/ListView.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// populatelistview treats this column name, trimmed and in any case, as no column: its position
// shows the line's serial number instead of a field.
const QString skipColumn = QStringLiteral("Skip");

}

Connection &clscommondb::connection() const
{
    // Raised for every query made while no connection is set, including after setAdocon was given
    // null.
    if (!m_connection)
        throw Errors::objectNotSet(QStringLiteral("Basekit.clscommondb"));
    return *m_connection;
}

QString clscommondb::withCondition(const QString &select, const QString &condition)
{
    // A blank or whitespace-only condition leaves the select unfiltered; a condition that is not
    // blank is appended as given, without trimming.
    return condition.trimmed().isEmpty() ? select : select + QStringLiteral(" where ") + condition;
}

QVariant clscommondb::fnreturnfield(const QString &expression, const QString &condition)
{
    return fnreturnfield(expression, condition, {});
}

QVariant clscommondb::fnreturnfield(const QString &expression, const QString &condition, const QVariantList &values)
{
    Recordset rows(connection(), withCondition(QStringLiteral("select %1 from %2").arg(expression, m_tables), condition),
                   values);
    // Only the first field of the first row is used; when no row comes back, the result is a null
    // QVariant.
    return rows.eof() ? QVariant() : rows.field(0);
}

double clscommondb::fnGetNextMaxNo(const QString &column)
{
    return fnGetNextMaxNo(column, QString(), {});
}

double clscommondb::fnGetNextMaxNo(const QString &column, const QString &condition, const QVariantList &values)
{
    Recordset rows(connection(), withCondition(QStringLiteral("select max(%1) from %2").arg(column, m_tables), condition),
                   values);
    const QVariant largest = rows.eof() ? QVariant() : rows.field(0);
    // An empty result or a null maximum gives 1; otherwise the result is the leading number of the
    // largest value plus one, so a largest value of 41 gives 42.
    return largest.isNull() ? 1.0 : TextConversion::leadingNumber(TextConversion::textOf(largest)) + 1.0;
}

void clscommondb::populatecomboorlist(QComboBox *combo, const QString &keyColumn, const QString &displayColumn,
                                      const QString &condition)
{
    populatecomboorlist(combo, keyColumn, displayColumn, condition, {});
}

void clscommondb::populatecomboorlist(QComboBox *combo, const QString &keyColumn, const QString &displayColumn,
                                      const QString &condition, const QVariantList &values)
{
    Recordset rows(connection(),
                   withCondition(QStringLiteral("select %1, %2 from %3").arg(keyColumn, displayColumn, m_tables), condition),
                   values);
    // Signals are blocked while the combo is refilled, so clearing and adding items notify no
    // listeners; the blocker releases the combo on return.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (; !rows.eof(); rows.moveNext())
        combo->addItem(rows.text(1), TextConversion::toInt32(TextConversion::leadingNumber(rows.text(0))));
    // A combo that the user has not touched has no entry selected.
    combo->setCurrentIndex(-1);
}

void clscommondb::populatelistview(ListView *list, const QString &tables, const QString &condition,
                                   const QString &column1, const QString &column2, const QString &column3)
{
    populatelistview(list, tables, condition, {}, column1, column2, column3);
}

void clscommondb::populatelistview(ListView *list, const QString &tables, const QString &condition,
                                   const QVariantList &values, const QString &column1, const QString &column2,
                                   const QString &column3)
{
    const QStringList columns{column1, column2, column3};
    QStringList selected;
    for (const QString &column : columns) {
        // Only the named columns are selected, so the field index used below steps over Skip
        // positions.
        if (column.trimmed().compare(skipColumn, Qt::CaseInsensitive) != 0)
            selected.append(column);
    }
    Recordset rows(connection(), withCondition(QStringLiteral("select %1 from %2").arg(selected.join(u','), tables), condition),
                   values);
    list->clearLines();
    for (int serial = 1; !rows.eof(); rows.moveNext(), ++serial) {
        int field = 0;
        int line = -1;
        // Walks the three positions in order: a Skip position shows the serial, and any other
        // takes the next selected field. With Skip, code, name, the fourth row reads 4, its code,
        // its name.
        for (int position = 0; position < columns.size(); ++position) {
            const bool skipped = columns.at(position).trimmed().compare(skipColumn, Qt::CaseInsensitive) == 0;
            const QString text = skipped ? QString::number(serial) : rows.text(field++);
            // Position 0 creates the line. Later positions become sub-items only while the list
            // has that many columns; any beyond are dropped.
            if (position == 0)
                line = list->addLine(text);
            else if (position < list->columnCount())
                list->setSubItem(line, position, text);
        }
    }
}

void clscommondb::fnDeleteListview(bool renumber, ListView *list, bool confirmSelected)
{
    Q_UNUSED(confirmSelected)
    const int selected = list->selectedPosition();
    // With nothing selected, there is nothing to remove and no renumbering.
    if (selected < 0)
        return;
    list->removeLine(selected);
    // The picker finds a line by its serial number, so the numbers must stay 1, 2, 3 …
    if (renumber) {
        // Renumbering rewrites each line's first text to its position plus one, so after the
        // second of three lines is removed the remaining lines read 1 and 2.
        for (int position = 0; position < list->count(); ++position)
            list->setLineText(position, QString::number(position + 1));
    }
}
