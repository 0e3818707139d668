/*
 * Turns a head's account-wise and department-wise lines into link rows of company, head, detail
 * number, account and department. All rows of one writer queue on a single BatchInsert, which
 * sends them as multi-row inserts; finish must be called to write the rows still waiting.
 */
#include "HeadLinkWriter.h"

#include "data/HeadKind.h"

#include <QVariant>

HeadLinkWriter::HeadLinkWriter(Connection &connection, const HeadKind &kind, qint16 companyId)
    : m_links(connection, kind.linkTable,
              {kind.linkCompanyColumn, kind.linkHeadColumn, kind.linkDetailColumn, kind.linkAccountColumn,
               kind.linkDepartmentColumn})
    , m_companyId(companyId)
{
}

// Detail numbers run over both lists: 1..a for the account-wise lines, then
// a+1..a+d for the department-wise ones.
void HeadLinkWriter::add(qint32 headId, const HeadLines &lines)
{
    const int company = m_companyId;
    // A null double, so account-wise rows store no department.
    const QVariant noDepartment(QMetaType::fromType<double>());
    int detail = 0;
    for (const double account : lines.accountwise)
        m_links.add({company, headId, ++detail, account, noDepartment});
    for (const HeadLines::DepartmentLine &line : lines.departmentwise)
        m_links.add({company, headId, ++detail, line.accountId, line.departmentId});
}

void HeadLinkWriter::finish()
{
    m_links.finish();
}
