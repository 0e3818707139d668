#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// One row of a report query: its values by field name in lower case, as field
// names match without regard to case on every database.
using ReportRow = QHash<QString, QVariant>;
