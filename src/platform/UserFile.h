#pragma once

#include <QString>

class QFile;

// Files the program writes for its user alone, and files the user asked for.
namespace UserFile {

// The file and its folder belong to the user alone (0600 in a 0700 folder): created so,
// or made so when they are there already. A log or remembered settings may tell others
// what the user did.
void makePrivate(const QString &path);

// Opens a file the user named for writing, with the user's umask, never through a symbolic
// link: a link planted in a shared folder would have the export overwrite another of the
// user's files. Raises an AppError from 'source' ("The <noun> <path> cannot be written: …")
// when it cannot be opened.
void openForExport(QFile &file, const QString &noun, const QString &source);

// Raises that error when the path's last component is a symbolic link, for writers that
// open the file themselves.
void refuseLink(const QString &path, const QString &noun, const QString &source);

}
