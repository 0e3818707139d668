/*
 * Checks that a name can stand as one ODBC attribute value, and braces a secret.
 */
#include "OdbcAttribute.h"

namespace OdbcAttribute {

bool isPlainName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == u'=' || c == u';' || c == u'{' || c == u'}')
            return false;
    }
    return true;
}

bool isPlainDataSourceName(const QString &name)
{
    static const QString reserved = QStringLiteral("[]{}(),;?*=!@\\");
    // Every rule of a plain name holds here too, with the reserved characters and ".dsn" added.
    if (!isPlainName(name) || name.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return false;
    for (const QChar c : name) {
        if (reserved.contains(c))
            return false;
    }
    return true;
}

QString quoted(const QString &value)
{
    QString text = value;
    // For example a}b becomes {a}}b}, so the driver manager reads the brace as part of the value.
    text.replace(u'}', QStringLiteral("}}"));
    return u'{' + text + u'}';
}

}
