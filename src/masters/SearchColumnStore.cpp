#include "SearchColumnStore.h"

#include "platform/UserFile.h"

#include <QSettings>

namespace {

// The user's settings file in their configuration folder, not the program's budgeting.ini,
// which users may not write and which holds no one's preferences.
QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"), QStringLiteral("budgeting"));
}

}

SearchColumnStore::SearchColumnStore(qint16 companyId, qint32 userId, const QString &masterTable)
    : m_key(QStringLiteral("searchcolumn/company%1/user%2/%3").arg(companyId).arg(userId).arg(masterTable.trimmed().toLower()))
{
}

QString SearchColumnStore::chosenHeader() const
{
    return userSettings().value(m_key).toString();
}

void SearchColumnStore::remember(const QString &header)
{
    QSettings settings = userSettings();
    UserFile::makePrivate(settings.fileName());
    settings.setValue(m_key, header);
}
