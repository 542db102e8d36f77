#pragma once

// Growth checks for tests that guard against work that grows faster than the
// input: the same step is timed at n and at 4n in one run, so the speed and
// load of the machine cancel out. Linear work takes about four times as long
// at 4n, quadratic work sixteen times.

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace BxGrowth {

// Largest ratio between the times at 4n and at n that still counts as linear
// (n log n included), with room for a loaded machine.
constexpr double MaxLinearRatio = 10.0;

// The best of `tries` runs of `step(n)`, which returns the nanoseconds of the
// part it measures (so that it can leave its setup out).
template <typename Step>
qint64 bestNanoseconds(Step &step, int n, int tries)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < tries; ++i)
        best = std::min<qint64>(best, step(n));
    return std::max<qint64>(best, 1);
}

// How many times longer `step(4 * n)` takes than `step(n)`.
template <typename Step>
double fourfoldRatio(Step step, int n, int tries = 3)
{
    const qint64 small = bestNanoseconds(step, n, tries);
    const qint64 large = bestNanoseconds(step, 4 * n, tries);
    return double(large) / double(small);
}

// Times `work()` in nanoseconds.
template <typename Work>
qint64 nanoseconds(Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed();
}

} // namespace BxGrowth
