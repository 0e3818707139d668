#pragma once

#include "HeadLines.h"

#include "data/BatchInsert.h"

#include <QtGlobal>

class Connection;
struct HeadKind;

// Writes the link rows of one head or of many in multi-row inserts, so that
// the statements sent do not grow with each line.
class HeadLinkWriter
{
public:
    HeadLinkWriter(Connection &connection, const HeadKind &kind, qint16 companyId);

    void add(qint32 headId, const HeadLines &lines);
    // Writes the rows still waiting.
    void finish();

private:
    BatchInsert m_links;
    qint16 m_companyId;
};
