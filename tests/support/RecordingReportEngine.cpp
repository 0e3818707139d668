/*
 * Report engine doubles that write into one shared EngineLog instead of reaching a real engine.
 * RecordedEngine registers a factory under the report engine's ProgId, so each engine the module
 * creates is a RecordingEngine bound to that log. Each RecordingReport it opens appends its
 * preview there. Counters of created and live engines and reports let a test check that all were
 * released.
 */
#include "RecordingReportEngine.h"

#include "data/ProgIds.h"
#include "base/ComponentRegistry.h"

RecordingReport::RecordingReport(EngineLog &log, QString path, const RecordedParameters &parameters)
    : m_log(log)
    , m_path(std::move(path))
    , m_parameters(QStringLiteral("recording.rpt"))
{
    for (const auto &[name, type] : parameters)
        m_parameters.add(name, type);
    ++m_log.reportsAlive;
}

RecordingReport::~RecordingReport()
{
    --m_log.reportsAlive;
}

void RecordingReport::Preview(const QString &title, int left, int top, int width, int height)
{
    QVariantList values;
    // Parameter positions run from 1 to count, so the values keep the declared order.
    for (int position = 1; position <= m_parameters.count(); ++position)
        values.append(m_parameters.item(position).value());
    m_log.previews.append({m_path, values, m_options, title, QRect(left, top, width, height)});
}

RecordingEngine::RecordingEngine(EngineLog &log, RecordedParameters parameters)
    : m_log(log)
    , m_parameters(std::move(parameters))
{
    ++m_log.enginesCreated;
    ++m_log.enginesAlive;
}

RecordingEngine::~RecordingEngine()
{
    --m_log.enginesAlive;
}

void RecordingEngine::LogOnServer(const QString &driverDll, const QString &dataSource, const QString &database,
                                  const QString &user, const QString &password)
{
    m_log.logOns.append({driverDll, dataSource, database, user});
    m_log.passwords.append(password);
}

std::unique_ptr<IReport> RecordingEngine::OpenReport(const QString &path)
{
    m_log.opened.append(path);
    return std::make_unique<RecordingReport>(m_log, path, m_parameters);
}

RecordedEngine::RecordedEngine(RecordedParameters parameters)
{
    // The factory captures this and a copy of the parameters, so engines created later record into
    // this object's log; the destructor removes the entry again.
    ComponentRegistry::instance().add(ProgId::ReportEngine, [this, parameters] {
        return std::make_unique<RecordingEngine>(log, parameters);
    });
}

RecordedEngine::~RecordedEngine()
{
    ComponentRegistry::instance().remove(ProgId::ReportEngine);
}
