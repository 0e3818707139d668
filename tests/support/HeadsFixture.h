#pragma once

#include "BrowserFixture.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class frmBudandTarget;
struct HeadKind;
struct StoredHead;
class frmMaster;

// Heads of one kind (budget or target) over a small ledger of company 1:
// currencies Rs (1), $ (2) and EUR (3); accounts 101 Sales (income, Rs),
// 102 Rent (expense, $), 103 Bank (an asset, Rs), 104 Wages (expense, EUR);
// departments 11 Head Office (EUR) and 12 Branch ($). Company 2 has account
// 201 and department 21. The browser lists the kind's heads of company 1 as
// the main window opens it, for user 1 with every right.
class HeadsFixture
{
public:
    enum class Kind { Budget, Target };

    explicit HeadsFixture(Kind kind = Kind::Budget);
    ~HeadsFixture();

    TestSession &session() { return m_base.session(); }
    TestDatabase &db() { return m_base.db(); }
    ScriptedPrompter &prompter() { return m_base.prompter(); }
    frmMaster &browser() { return *m_browser; }
    Kind kind() const { return m_kind; }
    // "Budget" or "Target".
    QString word() const;

    void addHead(int id, const QString &code, const QString &head, int currency = 1, int company = 1);
    // Each line is "detail:account" or "detail:account:department".
    void addLinks(int id, const QStringList &lines, int company = 1);
    // Fills the browser's list and sets its commands, as the main window does.
    void listHeads();
    // The ids of the heads the browser lists, in the order of its rows.
    QStringList listedIds() const;
    // Makes the browser's row of the head current, as a click does.
    void selectHead(int id);

    // An editor as the browser's New ("N") or Edit ("E") leaves it: captioned for
    // the kind and, for a change, holding the selected head as it was loaded.
    std::unique_ptr<frmBudandTarget> editor(const QString &flag);

    // A new head "NEW", "New head" in currency 1 with lines 101, 102 and 104 in department 11.
    std::unique_ptr<frmBudandTarget> newHeadEditor();

    // The fixture's kind as the module describes it.
    const HeadKind &headKind() const;
    // The head as the browser's Edit hands it to the editor: what a change is compared with.
    StoredHead stored(int id);

    // The head as "code|head|currency"; empty when there is none.
    QString head(int id, int company = 1);
    // The head's links in detail order as "detail:account:department", "-" for no department.
    QStringList links(int id, int company = 1);
    // The audit trail as "company|interface|caption|code|flag", oldest first.
    QStringList audit();
    // Every row of the heads, links and audit tables: what a failed save must leave as it was.
    QStringList snapshot();

    // The link table refuses the account from now on, as a constraint of the suite's schema may.
    void refuseAccount(int accountId);
    // The master table refuses every delete from now on.
    void refuseDeletingHeads();

    // Lines as the account picker writes them.
    static void addAccountLine(frmBudandTarget &editor, const QString &accountId);
    static void addDepartmentLine(frmBudandTarget &editor, const QString &accountId, const QString &departmentId);
    // The editor's header fields as a user fills them; currency -1 selects none.
    static void fillHeader(frmBudandTarget &editor, const QString &code, const QString &head, int currencyId);

    QString masterTable() const;
    QString idColumn() const;
    QString currencyColumn() const;
    QString linkTable() const;
    QString linkColumn(const QString &name) const;

private:
    void addLedger();
    QStringList rows(const QString &sql);

    BrowserFixture m_base;
    Kind m_kind;
    std::unique_ptr<frmMaster> m_browser;
};
