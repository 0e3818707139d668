#include "CoveragePreview.h"

#include "data/HeadKind.h"
#include "data/IReport.h"
#include "data/IReportEngine.h"
#include "data/ProgIds.h"
#include "data/Recordset.h"
#include "data/ReportParameterFields.h"
#include "data/ReportWindowOptions.h"
#include "platform/ComponentRegistry.h"
#include "session/AppSettings.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const QString engineOdbcDriver = QStringLiteral("pdsodbc.dll");

}

CoveragePreview::CoveragePreview() = default;
CoveragePreview::~CoveragePreview() = default;

void CoveragePreview::show(Connection &connection, const AppSettings &settings, const HeadKind &kind,
                           qint16 companyId, qint32 userId, const QString &windowCaption)
{
    // A new engine and report for every preview; the ones before go with them.
    m_engine = createComponent<IReportEngine>(ProgId::ReportEngine);
    m_engine->LogOnServer(engineOdbcDriver, settings.dsn, settings.databaseName, settings.user, settings.password);
    const QString login = loginName(connection, userId);
    m_report = m_engine->OpenReport(
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/reports")).filePath(kind.coverageReportFile));

    ReportParameterFields &parameters = m_report->parameters();
    parameters.item(1).setValue(login);
    parameters.item(2).setValue(int(companyId));

    // Unlike the account list, the check shows no row of the browser: a refresh
    // reads the links as they are now. Every control is on.
    m_report->windowOptions() = ReportWindowOptions{};

    m_report->Preview(windowCaption, 0, 0, 800, 600);
}

QString CoveragePreview::loginName(Connection &connection, qint32 userId)
{
    Recordset user(connection, QStringLiteral("select username from ausers where userid = ?"), {userId});
    return user.eof() ? QString() : user.text(0);
}
