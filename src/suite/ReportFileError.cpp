/*
 * Builds the place and the message of a faulty report definition file as a BadFileFormat error
 * from ReportEngine.
 */
#include "ReportFileError.h"

#include <QDir>

QString reportFileLocation(const QString &path, int line)
{
    const QString file = QDir::toNativeSeparators(path);
    return line > 0 ? QStringLiteral("%1, line %2").arg(file, QString::number(line)) : file;
}

AppError reportFileError(const QString &path, int line, const QString &problem)
{
    return AppError(ErrorNumber::BadFileFormat, QStringLiteral("ReportEngine"),
                    QStringLiteral("%1: %2").arg(reportFileLocation(path, line), problem));
}
