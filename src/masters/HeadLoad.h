#pragma once

#include <QString>
#include <QtGlobal>

class ICommonDb;
class ICommonGen;
class Recordset;
class frmBudandTarget;

// Edit's load of one head of the session's company into the editor: code,
// head and currency, the in-use checks that lock it, and its account-wise and
// department-wise lines, each list read by one query.
class HeadLoad
{
public:
    HeadLoad(frmBudandTarget &editor, ICommonDb &commonDb, ICommonGen &commonGen, qint32 headId);

    void budget();
    void target();

private:
    struct Links;

    bool fixed() const;
    bool hasRows(const QString &table, const QString &condition) const;
    void selectCurrency(const Recordset &head, const QString &field) const;
    void lines(const Links &links) const;
    void accountwiseLines(const Links &links) const;
    void departmentwiseLines(const Links &links) const;
    QString accountJoins(const Links &links) const;
    QString linksOfHead(const Links &links) const;

    frmBudandTarget &m_editor;
    ICommonDb &m_commonDb;
    ICommonGen &m_commonGen;
    QString m_company;
    QString m_id;
};
