#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

class Connection;
struct HeadKind;

// What the names of a file of head definitions may stand for in a company:
// its income and expense accounts (those the account picker offers), its
// departments, the currencies, and the codes and heads it already has. Names
// match as the server's text compares, without regard to letter case or to
// blanks around them; a name may stand for several ids.
class HeadCatalogue
{
public:
    // Read in one query per table.
    HeadCatalogue(Connection &connection, const HeadKind &kind, qint16 companyId);

    QList<double> accounts(const QString &name) const { return m_accounts.values(key(name)); }
    QList<double> departments(const QString &name) const { return m_departments.values(key(name)); }
    QList<double> currencies(const QString &name) const { return m_currencies.values(key(name)); }
    bool hasCode(const QString &code) const { return m_codes.contains(key(code)); }
    bool hasHead(const QString &head) const { return m_heads.contains(key(head)); }

    static QString key(const QString &name) { return name.trimmed().toCaseFolded(); }

private:
    void readNames(Connection &connection, QMultiHash<QString, double> &names, const QString &sql,
                   const QVariantList &parameters = {});
    void readHeads(Connection &connection, const HeadKind &kind, qint16 companyId);

    QMultiHash<QString, double> m_accounts;
    QMultiHash<QString, double> m_departments;
    QMultiHash<QString, double> m_currencies;
    QSet<QString> m_codes;
    QSet<QString> m_heads;
};
