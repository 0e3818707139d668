#pragma once

class QSqlDatabase;
struct sqlite3;

// The SQLite handle under a QSQLITE connection, for what QtSql does not offer
// (reading rows without copies, a busy handler of our own, whether a
// transaction is still open); null on any other driver, or when the driver
// was built with a SQLite of its own, whose handles have another shape.
sqlite3 *sqliteHandle(const QSqlDatabase &db);
