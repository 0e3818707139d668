/*
 * Reads an INI-style settings file into a hash keyed "section/key" and writes values so they read
 * back unchanged. Lines are split on newlines, CR endings dropped, and space and tab trimmed.
 * Section and key names are lower-cased, but values keep their case.
 */
#include "SettingsFile.h"

#include <QFile>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString withoutBlanksAround(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool isQuoted(const QString &value)
{
    return value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
}

}

SettingsFile SettingsFile::read(const QString &path)
{
    SettingsFile settings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return settings;
    QString section;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString text = withoutBlanksAround(line);
        if (text.isEmpty() || text.front() == u';' || text.front() == u'#')
            continue;
        if (text.front() == u'[' && text.back() == u']') {
            // Keys before any section line are stored as "/key".
            section = withoutBlanksAround(text.mid(1, text.size() - 2)).toLower();
            continue;
        }
        const qsizetype equals = text.indexOf(u'=');
        // A line without '=' is skipped silently.
        if (equals < 0)
            continue;
        // The value is split at the first '=', so a value may itself contain '='.
        const QString key = withoutBlanksAround(text.left(equals)).toLower();
        QString value = withoutBlanksAround(text.mid(equals + 1));
        if (isQuoted(value))
            value = value.mid(1, value.size() - 2);
        // A repeated key replaces the earlier one, so the last line wins.
        settings.m_values.insert(section + u'/' + key, value);
    }
    return settings;
}

QString SettingsFile::written(const QString &value)
{
    const bool needsQuotes = isQuoted(value)
        || (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back())));
    return needsQuotes ? u'"' + value + u'"' : value;
}
