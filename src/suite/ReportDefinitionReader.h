#pragma once

#include "ReportDefinition.h"

#include <QSet>
#include <QString>

// Reads a report definition file, line by line, into a ReportDefinition. Every
// fault it finds is reported with the file and the line that holds it.
class ReportDefinitionReader
{
public:
    // A missing file raises error 53, a malformed one error 321.
    static ReportDefinition read(const QString &path);

private:
    enum class Block { None, Report, PageHeader, PageFooter, Group, List };

    explicit ReportDefinitionReader(const QString &path);

    void readLine(const QString &line);
    void startBlock(const QString &header);
    void applyPending();
    void applyReportKey();
    void applyPageKey();
    void applyGroupKey();
    void applyListKey();
    void requireOnce();
    [[noreturn]] void failKey() const;

    ReportText text() const;
    ReportDefinition::Parameter parameter() const;
    ReportDefinition::Field field() const;
    ReportDefinition::Column column() const;
    QString query() const;
    QList<ReportDefinition::Binding> bindings(bool fieldsAllowed) const;
    QStringList parts(int count, const QString &form) const;

    void finish();
    void checkQuery(const ReportDefinition::Query &query, int blockLine) const;
    void checkOwnTexts() const;

    [[noreturn]] void fail(int line, const QString &problem) const;

    ReportDefinition m_definition;
    Block m_block = Block::None;
    QSet<QString> m_blocksSeen;
    QSet<QString> m_keysSeen;   // keys of the current block that may stand once
    int m_lineNumber = 0;
    int m_groupLine = 0;
    QList<int> m_listLines;
    bool m_pending = false;
    QString m_key;
    QString m_value;
    int m_valueLine = 0;
};
