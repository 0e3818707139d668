/*
 * Runs a report and presents it. Preview and exportPdf first run the queries through
 * ReportContent::fetch and record today's date, then paint through ReportRenderer from the stored
 * definition, content, parameters and date. render, writePdf and suggestedFileName use whatever
 * the last run stored, so they show current data only after run.
 */
#include "Report.h"

#include "ReportPreviewWindow.h"
#include "ReportRenderer.h"
#include "ReportValues.h"
#include "base/AppError.h"
#include "platform/Modal.h"
#include "platform/UserFile.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

// A head's code may hold characters that would name a folder or that some
// file systems refuse; the name offered keeps to the file's own folder.
QString safeFileName(QString name)
{
    // A run of slashes, backslashes, colons, wildcards, quotes, angle brackets, pipes or control
    // characters becomes one hyphen, so "A/B:C" gives "A-B-C" and "A//B" gives "A-B".
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f]+)"));
    name.replace(unsafe, QStringLiteral("-"));
    // Leading dots are removed, so "..x" becomes "x"; trimming happens afterwards.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.trimmed();
}

}

Report::Report(ReportDefinition definition, std::shared_ptr<Connection> connection)
    : m_definition(std::move(definition))
    , m_connection(std::move(connection))
    , m_parameters(m_definition.parameterFields())
{
}

void Report::Preview(const QString &title, int left, int top, int width, int height)
{
    run();
    ReportPreviewWindow window(*this, m_options);
    window.setWindowTitle(title);
    window.move(left, top);
    // The size asked for, or more where the user's font needs it to show every command.
    window.resize(QSize(width, height).expandedTo(window.roomForCommands()));
    showModal(window);
}

void Report::exportPdf(const QString &path)
{
    run();
    writePdf(path);
}

void Report::run()
{
    m_content = ReportContent::fetch(m_definition, m_parameters, *m_connection);
    // The date is taken when the queries run, not when painting, so every render of one run shows
    // the same date.
    m_printDate = QDate::currentDate();
}

void Report::render(QPagedPaintDevice &device, QList<QStringList> *pageLines) const
{
    ReportRenderer(m_definition, m_content, m_parameters, m_printDate).render(device, pageLines);
}

void Report::writePdf(const QString &path) const
{
    QFile file(path);
    UserFile::openForExport(file, QStringLiteral("PDF file"), QStringLiteral("ReportEngine"));
    QPdfWriter writer(&file);
    writer.setTitle(m_definition.title);
    writer.setCreator(QStringLiteral("Budgeting"));
    render(writer);
}

QString Report::suggestedFileName() const
{
    QString name;
    // With no sections, or when the expanded name is empty after cleaning, the title is used
    // instead.
    if (!m_content.groups.isEmpty()) {
        ReportValues values(m_definition.title, m_parameters, m_printDate);
        values.setGroupRow(&m_content.groups.constFirst().row);
        name = safeFileName(m_definition.group.fileName.expand(values));
    }
    if (name.isEmpty())
        name = safeFileName(m_definition.title);
    return name + QStringLiteral(".pdf");
}
