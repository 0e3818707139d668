#pragma once

#include "data/HeadKind.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QtGlobal>

class Connection;

// What the names of a file of head definitions may stand for in a company:
// its income and expense accounts (those the account picker offers), its
// departments and the currencies, matched without regard to letter case or to
// blanks around them, a name perhaps standing for several ids; and which of
// the file's codes and heads the company already has, as the server compares
// them (its collation, which the unique indexes on them follow too).
class HeadCatalogue
{
public:
    // A code and head of the file, trimmed.
    using CodeAndHead = QPair<QString, QString>;
    // How many of the file's codes, and of its heads, one statement asks about.
    static constexpr int HeadsPerStatement = 200;

    // Read in one query per table, and one per HeadsPerStatement of the file's codes and heads.
    HeadCatalogue(Connection &connection, const HeadKind &kind, qint16 companyId, const QList<CodeAndHead> &fileHeads);

    QList<double> accounts(const QString &name) const { return m_accounts.values(key(name)); }
    QList<double> departments(const QString &name) const { return m_departments.values(key(name)); }
    QList<double> currencies(const QString &name) const { return m_currencies.values(key(name)); }
    // Of the file's codes and heads, as given to the constructor.
    bool hasCode(const QString &code) const { return m_codes.contains(m_kind.clashValue(code)); }
    bool hasHead(const QString &head) const { return m_heads.contains(m_kind.clashValue(head)); }

    static QString key(const QString &name) { return name.trimmed().toCaseFolded(); }

private:
    void readNames(Connection &connection, QMultiHash<QString, double> &names, const QString &sql,
                   const QVariantList &parameters = {});
    void readHeld(Connection &connection, const HeadKind &kind, qint16 companyId, const QList<CodeAndHead> &fileHeads);

    QMultiHash<QString, double> m_accounts;
    QMultiHash<QString, double> m_departments;
    QMultiHash<QString, double> m_currencies;
    const HeadKind &m_kind;
    // Those of the file's codes and heads that the company has, as the clash check binds them.
    QSet<QString> m_codes;
    QSet<QString> m_heads;
};
