#pragma once

#include <QHash>
#include <QString>

// The settings file as people and scripts write it: "[section]" lines and "key=value" lines.
// A value is the rest of its line after the first '=', blanks around it dropped; a value that
// begins and ends with '"' loses those two quotes and nothing else, so a value with blanks at
// its ends is written in quotes. Nothing else is special: ',', ';', '\', '#' and '"' inside a
// value are characters of it, so any password survives. A line whose first non-blank
// character is ';' or '#' is a comment.
class SettingsFile
{
public:
    // The file's values; a file that is not there has none.
    static SettingsFile read(const QString &path);

    bool contains(const QString &key) const { return m_values.contains(key); }
    // The value of "section/key"; 'fallback' when the file has no such key.
    QString value(const QString &key, const QString &fallback = {}) const { return m_values.value(key, fallback); }

    // A value as it must be written to be read back exactly.
    static QString written(const QString &value);

private:
    QHash<QString, QString> m_values;
};
