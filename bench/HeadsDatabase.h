#pragma once

#include <QString>

#include <string>

struct sqlite3;

// A SQLite database of the module's schema holding a given number of budget
// heads of company 1 (and a tenth as many of company 2), written through the
// sqlite3 C API. Codes and heads run in an order of their own, not the ids'
// order, so that searching and sorting them moves rows.
class HeadsDatabase
{
public:
    HeadsDatabase(const QString &path, int heads);
    ~HeadsDatabase();
    HeadsDatabase(const HeadsDatabase &) = delete;
    HeadsDatabase &operator=(const HeadsDatabase &) = delete;

    // The code of the head with the given id of company 1.
    static QString codeOf(int id, int heads);
    // The head of head 'id': most in English, some in other languages and scripts.
    static QString headOf(int id, int heads);

private:
    void exec(const std::string &sql);
    void insertHeads(int companyId, int heads);

    sqlite3 *m_db = nullptr;
};
