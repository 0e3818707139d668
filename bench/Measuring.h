#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <stdexcept>
#include <vector>

// What the benchmarks time with: the milliseconds since a timer started, the
// median of several runs, and a stop when a step of the set-up fails.

inline double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void require(bool condition, const char *what)
{
    if (!condition)
        throw std::runtime_error(what);
}
