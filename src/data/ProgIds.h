/*
 * Gives each component the module creates a ProgID string, one inline constant apiece, so every
 * file that includes the header shares one definition of each string. Each name is passed exactly
 * as written, and their case differs from one to another (clscommondb beside clsCommonGen,
 * clsbudgetReports).
 */
#pragma once

#include <QString>

// The ProgIDs by which the module creates the suite's components.
namespace ProgId {
inline const QString CommonDb = QStringLiteral("Basekit.clscommondb");
inline const QString CommonGen = QStringLiteral("Basekit.clsCommonGen");
inline const QString ErrorDetails = QStringLiteral("Faultdesk.ErrorDetails");
inline const QString Tintset = QStringLiteral("Tintset.clsTintset");
inline const QString Trailmark = QStringLiteral("Trailmark.clsTrailmark");
inline const QString Gridlore = QStringLiteral("Gridlore.clsGridlore");
inline const QString ReportEngine = QStringLiteral("Crystal.CRPE.Application");
// The module components the main window hands the session to.
inline const QString Budgeting = QStringLiteral("k7bd1002.clsBudgeting");
inline const QString Utilization = QStringLiteral("k7bd1003.clsUtilization");
inline const QString Achievement = QStringLiteral("k7bd1004.clsAchievement");
inline const QString Target = QStringLiteral("k7bd1005.clsTarget");
inline const QString BudgetReports = QStringLiteral("k7bd1006.clsbudgetReports");
inline const QString Budgetentry = QStringLiteral("k7bd1008.clsBudgetentry");
}
