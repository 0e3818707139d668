#include "DesktopShell.h"

#include "base/AppError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The failure codes the module reads: file not found and no associated program.
constexpr int fileNotFound = 2;
constexpr int noAssociation = 31;
constexpr int opened = 42;

// xdg-mime answers from the desktop's own files at once; a query that hangs is no answer.
constexpr int queryTimeoutMs = 5000;

}

int DesktopShell::openDocument(const QString &path)
{
    if (!QFileInfo::exists(path))
        return fileNotFound;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgOpen.isEmpty() && !xdgMime.isEmpty())
        return openWithXdg(xdgOpen, xdgMime, path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? opened : noAssociation;
}

// xdg-open starts, and so succeeds, even when no program is registered for the
// document's type; it fails later, where nobody sees it. So the registered
// program is asked for first.
int DesktopShell::openWithXdg(const QString &xdgOpen, const QString &xdgMime, const QString &path)
{
    if (!hasRegisteredProgram(xdgMime, path))
        return noAssociation;
    return QProcess::startDetached(xdgOpen, {path}) ? opened : noAssociation;
}

bool DesktopShell::hasRegisteredProgram(const QString &xdgMime, const QString &path)
{
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(path).name()});
    if (!query.waitForFinished(queryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

void DesktopShell::startProgram(const QString &path, const QStringList &arguments)
{
    if (!QFileInfo(path).isExecutable() || !QProcess::startDetached(path, arguments, QFileInfo(path).path()))
        throw AppError(53, QStringLiteral("Budgeting"), QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(path)));
}
