/*
 * Fills the process-wide component registry with one factory per ProgID, so that each lookup of a
 * ProgID builds a new object of the class registered for it. Most classes are built with no
 * arguments. ErrorDetails is given the session, and the six module ProgIDs all build
 * clsModuleComponent, which differ only in the title each one passes.
 */
#include "SuiteComponents.h"

#include "ErrorDetails.h"
#include "ReportEngine.h"
#include "clsCommonGen.h"
#include "clsGridlore.h"
#include "clsModuleComponent.h"
#include "clsTintset.h"
#include "clsTrailmark.h"
#include "clscommondb.h"
#include "data/ProgIds.h"
#include "base/ComponentRegistry.h"

namespace {

// Wraps default construction of T as a registry factory; each call of the factory returns a new
// object that the caller owns.
template<class T>
ComponentRegistry::Factory factoryOf()
{
    return [] { return std::make_unique<T>(); };
}

ComponentRegistry::Factory moduleComponent(const QString &title)
{
    // The title is captured by value, so every component built later carries it after this
    // function has returned.
    return [title] { return std::make_unique<clsModuleComponent>(title); };
}

}

void registerSuiteComponents(const Session &session)
{
    ComponentRegistry &registry = ComponentRegistry::instance();
    registry.add(ProgId::CommonDb, factoryOf<clscommondb>());
    registry.add(ProgId::CommonGen, factoryOf<clsCommonGen>());
    // The session is captured by reference, so the caller's Session must outlive every call of
    // this factory.
    registry.add(ProgId::ErrorDetails, [&session] { return std::make_unique<ErrorDetails>(session); });
    registry.add(ProgId::Tintset, factoryOf<clsTintset>());
    registry.add(ProgId::Trailmark, factoryOf<clsTrailmark>());
    registry.add(ProgId::Gridlore, factoryOf<clsGridlore>());
    registry.add(ProgId::ReportEngine, factoryOf<ReportEngine>());
    registry.add(ProgId::Budgeting, moduleComponent(QStringLiteral("Budget Allocation")));
    registry.add(ProgId::Utilization, moduleComponent(QStringLiteral("Budget Utilization")));
    registry.add(ProgId::Achievement, moduleComponent(QStringLiteral("Target Achievement")));
    registry.add(ProgId::Target, moduleComponent(QStringLiteral("Target Fixation")));
    registry.add(ProgId::BudgetReports, moduleComponent(QStringLiteral("Budget Reports")));
    registry.add(ProgId::Budgetentry, moduleComponent(QStringLiteral("Budget Ledger Entry")));
}
