#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Runs a file of statements separated by ';' at line ends, whole-line '--' comments allowed.
namespace SqlScript {
QStringList statementsOf(const QString &text);
void run(Connection &connection, const QString &path);
}
