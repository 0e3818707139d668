/*
 * Opens the user's files with POSIX open and O_NOFOLLOW, so a path ending in a symbolic link fails
 * instead of being followed, and reports failures as AppError through one message builder.
 * makePrivate restricts folder and file to their owner; openForExport lends its descriptor to a
 * QFile.
 */
#include "UserFile.h"

#include "base/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFile {

namespace {

[[noreturn]] void raiseCannotWrite(const QString &noun, const QString &path, const QString &source,
                                   const QString &reason)
{
    throw AppError(ErrorNumber::FileNotFound, source,
                   QStringLiteral("The %1 %2 cannot be written: %3").arg(noun, QDir::toNativeSeparators(path), reason));
}

const QString linkReason = QStringLiteral("it is a symbolic link; choose the file it leads to, or another name.");

}

void makePrivate(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // O_CREAT without O_TRUNC keeps an existing file's contents, and mode 0600 applies only on
    // creation, so the fchmod below narrows a file that was already there.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;   // The writer that follows reports what is wrong with the file.
    ::fchmod(fd, 0600);
    ::close(fd);
}

void openForExport(QFile &file, const QString &noun, const QString &source)
{
    const QString path = file.fileName();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0)
        raiseCannotWrite(noun, path, source, errno == ELOOP ? linkReason : QString::fromLocal8Bit(strerror(errno)));
    // AutoCloseHandle makes the QFile close the descriptor once it is open; after a failed open it
    // is closed here.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        raiseCannotWrite(noun, path, source, file.errorString());
    }
}

void refuseLink(const QString &path, const QString &noun, const QString &source)
{
    if (QFileInfo(path).isSymLink())
        raiseCannotWrite(noun, path, source, linkReason);
}

}
