#include "DesktopShell.h"

#include "data/AppError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// The failure codes the module reads: file not found and no associated program.
constexpr int fileNotFound = 2;
constexpr int noAssociation = 31;
constexpr int opened = 42;

}

int DesktopShell::openDocument(const QString &path)
{
    if (!QFileInfo::exists(path))
        return fileNotFound;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? opened : noAssociation;
}

void DesktopShell::startProgram(const QString &path, const QStringList &arguments)
{
    if (!QFileInfo(path).isExecutable() || !QProcess::startDetached(path, arguments, QFileInfo(path).path()))
        throw AppError(53, QStringLiteral("Budgeting"), QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(path)));
}
