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
}
