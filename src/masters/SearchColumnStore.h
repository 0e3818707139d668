#pragma once

#include <QString>

// The search column a user last chose in the browser of one master table, per
// company. Kept in the user's own settings file: the suite's tables have no
// place for it, and its grid settings keep column widths only.
class SearchColumnStore
{
public:
    SearchColumnStore(qint16 companyId, qint32 userId, const QString &masterTable);

    // The header of the column last chosen; empty when none was.
    QString chosenHeader() const;
    void remember(const QString &header);

private:
    QString m_key;
};
