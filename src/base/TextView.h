#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// A text read where its holder keeps it, without a copy: Latin-1 bytes or
// UTF-16 units, whichever the holder keeps. Valid while the holder leaves the
// text be.
class TextView
{
public:
    TextView() = default;
    TextView(QLatin1StringView latin1)
        : m_narrow(reinterpret_cast<const uchar *>(latin1.data())), m_size(latin1.size()) {}
    TextView(QStringView utf16)
        : m_wide(utf16.utf16()), m_size(utf16.size()) {}
    TextView(const QString &utf16)
        : TextView(QStringView(utf16)) {}

    // In UTF-16 units, as QString counts.
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    char16_t operator[](qsizetype i) const { return m_wide ? m_wide[i] : char16_t(m_narrow[i]); }
    bool isLatin1() const { return !m_wide; }
    QLatin1StringView latin1() const { return QLatin1StringView(reinterpret_cast<const char *>(m_narrow), m_size); }
    QStringView utf16() const { return QStringView(m_wide, m_size); }
    QString toString() const { return m_wide ? utf16().toString() : QString(latin1()); }
    // Without the blanks around it, as QString::trimmed() takes them off.
    TextView trimmed() const { return m_wide ? TextView(utf16().trimmed()) : TextView(latin1().trimmed()); }

private:
    const uchar *m_narrow = nullptr;
    const char16_t *m_wide = nullptr;
    qsizetype m_size = 0;
};
