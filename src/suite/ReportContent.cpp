/*
 * Fetches a report's data. It requires a value for every parameter, runs the group query once, and
 * checks the group texts and field bindings against that query's columns. It then runs every list
 * query once per group row, with that row's fields bound. Texts are checked against the real
 * column names because those are known only after a query has run.
 */
#include "ReportContent.h"

#include "ReportFileError.h"
#include "ReportValues.h"
#include "data/Recordset.h"
#include "data/ReportParameterFields.h"

#include <QDate>
#include <QFileInfo>

namespace {

using Binding = ReportDefinition::Binding;

void requireValues(const ReportParameterFields &parameters, const QString &path)
{
    for (int position = 1; position <= parameters.count(); ++position) {
        const ReportParameter &parameter = parameters.item(position);
        if (!parameter.hasValue())
            throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("ReportEngine"),
                           QStringLiteral("Parameter %1 (%2) of %3 has no value.")
                               .arg(QString::number(position), parameter.name(), QFileInfo(path).fileName()));
    }
}

// Values follow the order of the bindings, which must match the order of the '?' marks; "field x"
// reads x from the current group row.
QVariantList boundValues(const ReportDefinition::Query &query, const ReportParameterFields &parameters,
                         const ReportRow *groupRow)
{
    QVariantList values;
    for (const Binding &binding : query.bindings) {
        // groupRow is null for the group query; the reader allows field bindings only in lists, so
        // it is dereferenced only for list queries.
        if (binding.source == Binding::Source::Parameter)
            values.append(parameters.item(binding.parameter).value());
        else
            values.append(groupRow->value(binding.field));
    }
    return values;
}

// Every row of the query, and a row of its field names without values (for checking texts).
std::pair<QList<ReportRow>, ReportRow> rowsOf(const QString &path, const ReportDefinition::Query &query,
                                              const QVariantList &values, Connection &connection)
{
    try {
        Recordset rows(connection, query.sql, values);
        ReportRow names;
        // Names are lower-cased to match the lower-case field names in bindings, so a column
        // "Amount" is found as "amount".
        for (int i = 0; i < rows.fieldCount(); ++i)
            names.insert(rows.fieldName(i).toLower(), QVariant());
        QList<ReportRow> result;
        for (; !rows.eof(); rows.moveNext()) {
            ReportRow row;
            for (int i = 0; i < rows.fieldCount(); ++i)
                row.insert(rows.fieldName(i).toLower(), rows.field(i));
            result.append(row);
        }
        return {result, names};
    } catch (const AppError &error) {
        throw AppError(error.number(), error.source(),
                       QStringLiteral("%1: the query failed: %2")
                           .arg(reportFileLocation(path, query.line), error.description()));
    }
}

void checkFieldBindings(const ReportDefinition &definition, const ReportRow &groupNames)
{
    for (const ReportDefinition::List &list : definition.lists) {
        for (const Binding &binding : list.query.bindings) {
            // This runs once before any list query, so a misspelt field fails even when the group
            // query returns no rows.
            if (binding.source == Binding::Source::Field && !groupNames.contains(binding.field))
                throw reportFileError(definition.path, binding.line,
                                      QStringLiteral("'field %1' names no field of the [group] query.").arg(binding.field));
        }
    }
}

void checkGroupTexts(const ReportDefinition &definition, ReportValues &values, const ReportRow &groupNames)
{
    values.setGroupRow(&groupNames);
    definition.group.heading.check(values);
    definition.group.continued.check(values);
    definition.group.fileName.check(values);
    for (const ReportDefinition::Field &field : definition.group.fields)
        field.value.check(values);
}

void checkListTexts(const ReportDefinition::List &list, ReportValues &values, const ReportRow &listNames)
{
    list.caption.check(values);
    list.empty.check(values);
    // List texts are checked as if at row 1, and the list row is cleared afterwards so no pointer
    // to the local row of names is kept.
    values.setListRow(&listNames, 1);
    for (const ReportDefinition::Column &column : list.columns)
        column.value.check(values);
    values.setListRow(nullptr, 0);
}

}

ReportContent ReportContent::fetch(const ReportDefinition &definition, const ReportParameterFields &parameters,
                                   Connection &connection)
{
    requireValues(parameters, definition.path);
    const auto [groupRows, groupNames] =
        rowsOf(definition.path, definition.group.query, boundValues(definition.group.query, parameters, nullptr),
               connection);
    ReportValues values(definition.title, parameters, QDate::currentDate());
    checkGroupTexts(definition, values, groupNames);
    checkFieldBindings(definition, groupNames);

    ReportContent content;
    for (const ReportRow &groupRow : groupRows) {
        Group group{groupRow, {}};
        values.setGroupRow(&group.row);
        for (const ReportDefinition::List &list : definition.lists) {
            // A list query runs once per group row: 50 group rows and 2 lists make 100 list
            // queries. With no group rows, the list texts are never checked.
            const auto [rows, names] =
                rowsOf(definition.path, list.query, boundValues(list.query, parameters, &group.row), connection);
            checkListTexts(list, values, names);
            group.lists.append(rows);
        }
        content.groups.append(group);
    }
    return content;
}
