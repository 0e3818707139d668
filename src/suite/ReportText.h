#pragma once

#include <QList>
#include <QString>

class ReportValues;

// A text of a report definition with {name} placeholders, and the file and
// line it comes from, so that a placeholder that names nothing can be shown
// where it stands.
class ReportText
{
public:
    ReportText() = default;
    // Raises an error naming the line when a brace is not closed or a name is empty.
    ReportText(const QString &text, const QString &path, int line);

    // Raises an error naming the line for the first placeholder 'values' does not know.
    void check(const ReportValues &values) const;
    // The text with every placeholder replaced by its value (unknown names by nothing).
    QString expand(const ReportValues &values) const;

private:
    struct Part
    {
        QString text;   // literal text, or the placeholder's name in lower case
        bool placeholder = false;
    };

    QList<Part> m_parts;
    QString m_path;
    int m_line = 0;
};
