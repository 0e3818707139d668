/*
 * Finds the raw sqlite3 handle behind a QSqlDatabase, but only when the driver's handle is typed
 * sqlite3* and the driver's plugin uses the same sqlite3_step as this program. The plugin is found
 * by asking the dynamic loader which library holds the driver's meta-object. The answer is kept
 * for that meta-object, under a mutex.
 */
#include "SqliteHandle.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <sqlite3.h>

namespace {

bool driverSharesSqlite(const QSqlDriver *driver)
{
    Dl_info info{};
    if (dladdr(driver->metaObject(), &info) == 0 || !info.dli_fname)
        return false;
    // RTLD_NOLOAD opens the library only if it is already loaded, and gives null otherwise.
    void *plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!plugin)
        return false;
    // A different address means the plugin carries its own SQLite.
    const bool shared = dlsym(plugin, "sqlite3_step") == reinterpret_cast<void *>(&sqlite3_step);
    dlclose(plugin);
    return shared;
}

// Asked once for the driver's plugin: every statement of Recordset asks.
bool sharesSqlite(const QSqlDriver *driver)
{
    static QMutex guard;
    static const QMetaObject *asked = nullptr;
    static bool shared = false;
    const QMutexLocker locker(&guard);
    // Only one driver's answer is kept, so alternating between two driver types asks again each
    // time.
    if (asked != driver->metaObject()) {
        shared = driverSharesSqlite(driver);
        asked = driver->metaObject();
    }
    return shared;
}

}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0 || !sharesSqlite(db.driver()))
        return nullptr;
    // The QVariant stores the sqlite3* itself, which is read straight from its storage.
    return *static_cast<sqlite3 *const *>(handle.constData());
}
