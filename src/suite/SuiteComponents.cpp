#include "SuiteComponents.h"

#include "ErrorDetails.h"
#include "clsCommonGen.h"
#include "clsTintset.h"
#include "clsTrailmark.h"
#include "clscommondb.h"
#include "data/ProgIds.h"
#include "platform/ComponentRegistry.h"

namespace {

template<class T>
ComponentRegistry::Factory factoryOf()
{
    return [] { return std::make_unique<T>(); };
}

}

void registerSuiteComponents()
{
    ComponentRegistry &registry = ComponentRegistry::instance();
    registry.add(ProgId::CommonDb, factoryOf<clscommondb>());
    registry.add(ProgId::CommonGen, factoryOf<clsCommonGen>());
    registry.add(ProgId::ErrorDetails, factoryOf<ErrorDetails>());
    registry.add(ProgId::Tintset, factoryOf<clsTintset>());
    registry.add(ProgId::Trailmark, factoryOf<clsTrailmark>());
}
