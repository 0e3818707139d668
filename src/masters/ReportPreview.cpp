#include "ReportPreview.h"

#include "base/AppError.h"
#include "data/HeadKind.h"
#include "data/ICommonDb.h"
#include "data/IReport.h"
#include "data/IReportEngine.h"
#include "data/ProgIds.h"
#include "data/ReportParameterFields.h"
#include "data/ReportWindowOptions.h"
#include "base/TextConversion.h"
#include "base/ComponentRegistry.h"
#include "session/AppSettings.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const QString engineOdbcDriver = QStringLiteral("pdsodbc.dll");
const QString reportHeading = QStringLiteral("Target Allocation Report");

}

ReportPreview::ReportPreview(const Session &session)
    : m_session(session)
{
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::show(ICommonDb &commonDb, const HeadKind *kind, const QString &headIdText,
                         const QString &windowCaption)
{
    logOn();
    const qint32 id = headId(headIdText);
    const QString login = loginName(commonDb);
    openReportOf(kind);

    ReportParameterFields &parameters = m_report->parameters();
    parameters.item(1).setValue(login);
    parameters.item(2).setValue(reportHeading);
    parameters.item(3).setValue(QString());
    parameters.item(4).setValue(id);
    // Head ids are numbered per company: without the company an id names a head in every company.
    parameters.item(5).setValue(int(m_session.gintCompanyId));

    // The list is a picture of the head as the browser shows it; running it
    // again from the preview would not refresh the browser. Every other control is on.
    ReportWindowOptions &options = m_report->windowOptions();
    options = ReportWindowOptions{};
    options.refreshButton = false;

    m_report->Preview(windowCaption, 0, 0, 800, 600);
}

void ReportPreview::showCoverage(ICommonDb &commonDb, const HeadKind &kind, const QString &windowCaption)
{
    logOn();
    const QString login = loginName(commonDb);
    openReport(kind.coverageReportFile);

    ReportParameterFields &parameters = m_report->parameters();
    parameters.item(1).setValue(login);
    parameters.item(2).setValue(int(m_session.gintCompanyId));

    // Unlike the account list, the check shows no row of the browser: a refresh
    // reads the links as they are now. Every control is on.
    m_report->windowOptions() = ReportWindowOptions{};

    m_report->Preview(windowCaption, 0, 0, 800, 600);
}

void ReportPreview::logOn()
{
    // A new engine for every preview; the one before goes with it.
    m_engine = createComponent<IReportEngine>(ProgId::ReportEngine);
    const AppSettings &settings = appSettings();
    m_engine->LogOnServer(engineOdbcDriver, settings.dsn, settings.databaseName, settings.user, settings.password);
}

qint32 ReportPreview::headId(const QString &headIdText)
{
    if (!TextConversion::isNumeric(headIdText))
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Budgeting"),
                       QStringLiteral("Type mismatch: the head id '%1' of the selected row is not a number.")
                           .arg(headIdText));
    return TextConversion::toInt32(TextConversion::leadingNumber(headIdText));
}

QString ReportPreview::loginName(ICommonDb &commonDb) const
{
    commonDb.setStrTablename(QStringLiteral("ausers"));
    return TextConversion::textOf(
        commonDb.fnreturnfield(QStringLiteral("username"), QStringLiteral("userid = ?"), {m_session.glngUserId}));
}

// A list of no kind of head previews again the report opened before, if any.
void ReportPreview::openReportOf(const HeadKind *kind)
{
    if (kind)
        openReport(kind->reportFile);
    else if (!m_report)
        throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("Budgeting"),
                       QStringLiteral("Object variable not set: the list holds no kind of head and no report was "
                                      "opened before."));
}

// The report definitions are in the reports folder beside the program.
void ReportPreview::openReport(const QString &file)
{
    m_report = m_engine->OpenReport(
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/reports")).filePath(file));
}
