#pragma once

#include "HeadLines.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class Connection;
struct HeadKind;

// A head as the database holds it, in the database's own values: what the
// editor loaded, and what a change compares again before it writes, so that
// another user's change or delete in between is never overwritten unseen.
// The same form holds a head as the editor has it and as a save writes it.
struct StoredHead
{
    qint32 id = 0;
    QString code;
    QString head;
    // The currency's id as a number's text; empty for none.
    QString currencyId;
    // Each link in detail order as "account:department" (empty department for
    // an account-wise line), the ids as numbers' texts (see linkOf).
    QStringList links;

    bool operator==(const StoredHead &) const = default;

    // The lines the links stand for, account-wise and department-wise apart, each in link order.
    HeadLines lines() const;

    // A link of one line, its ids written so that equal numbers give equal texts.
    static QString linkOf(double accountId, std::optional<double> departmentId);
    static QStringList linksOf(const HeadLines &lines);
    // An id as the links and currencyId hold it.
    static QString idText(double id);

    // The head of the company with that id; nullopt when there is none.
    static std::optional<StoredHead> read(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 id);
    // How many links the company holds for the head id, whether or not the head is there.
    static int linkCount(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 id);
};
