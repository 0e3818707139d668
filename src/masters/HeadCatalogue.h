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
// the file's codes and heads the company already has, and which of them are
// one text to each other, as the server compares them (its collation, which
// the unique indexes on them follow too).
class HeadCatalogue
{
public:
    // A code and head of the file, trimmed.
    using CodeAndHead = QPair<QString, QString>;
    // How many of the file's codes, and of its heads, one statement asks about.
    static constexpr int HeadsPerStatement = 200;
    // The most texts one statement compares with each other: a group of texts
    // that may be one text to the server goes whole into a statement up to this.
    static constexpr int MostTwinsPerStatement = 400;

    // How the file's texts are cut into the chunks whose texts the server
    // compares with each other: AlikeTexts orders them by their letters
    // (letter case, accents, the forms of letters and what is no letter or
    // digit put aside), so that texts that may be one text fall into one
    // chunk; AnyTwoTexts compares the texts of every two chunks.
    enum class Twins { AlikeTexts, AnyTwoTexts };
    // Up to how many distinct codes, or heads, AnyTwoTexts compares.
    static constexpr int MostTextsComparedInPairs = 10000;

    // Read in one query per table, and for each HeadsPerStatement of the file's codes and heads,
    // or of them that the server is asked to compare, one.
    HeadCatalogue(Connection &connection, const HeadKind &kind, qint16 companyId, const QList<CodeAndHead> &fileHeads,
                  Twins twins = Twins::AlikeTexts);

    QList<double> accounts(const QString &name) const { return m_accounts.values(key(name)); }
    QList<double> departments(const QString &name) const { return m_departments.values(key(name)); }
    QList<double> currencies(const QString &name) const { return m_currencies.values(key(name)); }
    // Of the file's codes and heads, as given to the constructor.
    bool hasCode(const QString &code) const { return m_codes.contains(codeTwin(code)); }
    bool hasHead(const QString &head) const { return m_heads.contains(headTwin(head)); }
    // The same text for two of the file's codes (or heads) that the server
    // takes for one text, each as the clash check binds it.
    QString codeTwin(const QString &code) const { return twin(m_codeTwins, code); }
    QString headTwin(const QString &head) const { return twin(m_headTwins, head); }

    static QString key(const QString &name) { return name.trimmed().toCaseFolded(); }

private:
    void readNames(Connection &connection, QMultiHash<QString, double> &names, const QString &sql,
                   const QVariantList &parameters = {});
    void readHeld(Connection &connection, const HeadKind &kind, qint16 companyId, const QList<CodeAndHead> &fileHeads,
                  Twins twins);
    QString twin(const QHash<QString, QString> &twins, const QString &text) const;

    QMultiHash<QString, double> m_accounts;
    QMultiHash<QString, double> m_departments;
    QMultiHash<QString, double> m_currencies;
    const HeadKind &m_kind;
    // Those of the file's codes and heads that the company has, as the clash check binds them.
    QSet<QString> m_codes;
    QSet<QString> m_heads;
    // Each of the file's codes and heads that the server takes for another of
    // them, to the first of its group (as the clash check binds them).
    QHash<QString, QString> m_codeTwins;
    QHash<QString, QString> m_headTwins;
};
