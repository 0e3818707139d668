#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class Connection;
struct HeadKind;

// A head as the database holds it, in the database's own values: what the
// editor loaded, and what a change compares again before it writes, so that
// another user's change or delete in between is never overwritten unseen.
struct StoredHead
{
    qint32 id = 0;
    QString code;
    QString head;
    QString currencyId;
    // Each link in detail order as "account:department" (empty department for an account-wise line).
    QStringList links;

    bool operator==(const StoredHead &) const = default;

    // The head of the company with that id; nullopt when there is none.
    static std::optional<StoredHead> read(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 id);
};
