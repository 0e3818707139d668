#pragma once

#include "HeadMerge.h"

#include <QString>
#include <QtGlobal>

class Connection;
struct HeadKind;

// The words of the save's questions about another user's change of the head
// being saved: what the other user changed, field by field and line by line,
// with currencies, accounts and departments named as the lists name them.
class HeadChangeText
{
public:
    HeadChangeText(Connection &connection, const HeadKind &kind, qint16 companyId);

    // The question after another user's change: load their version, keep mine, or go back.
    QString otherUsersChange(const HeadMerge &merge) const;
    // Whether to write this user's value of a field both users changed.
    QString keepMine(const HeadMerge &merge, HeadMerge::Field field) const;

    // How many added or removed lines the question names one by one.
    static constexpr int NamedLines = 10;

private:
    QString fieldName(HeadMerge::Field field) const;
    QString shown(HeadMerge::Field field, const StoredHead &head) const;
    QString linesPart(const QString &what, const QStringList &links) const;
    QString lineName(const QString &link) const;
    QString nameOf(const QString &sql, const QString &id, bool ofCompany) const;

    Connection &m_connection;
    const HeadKind &m_kind;
    qint16 m_companyId;
};
