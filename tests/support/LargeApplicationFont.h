#pragma once

#include <QApplication>
#include <QFont>

// The application's font at the given size for one test, and the font it had
// back when the test ends, a failed check included.
class LargeApplicationFont
{
public:
    explicit LargeApplicationFont(qreal pointSize)
        : m_before(QApplication::font())
    {
        QFont large = m_before;
        large.setPointSizeF(pointSize);
        QApplication::setFont(large);
    }
    ~LargeApplicationFont() { QApplication::setFont(m_before); }
    LargeApplicationFont(const LargeApplicationFont &) = delete;
    LargeApplicationFont &operator=(const LargeApplicationFont &) = delete;

private:
    const QFont m_before;
};
