#pragma once

// Growth checks for tests that guard against work that grows faster than the
// input: the same step is timed at n and at 4n in one run, so the speed of the
// machine cancels out. Linear work takes about four times as long at 4n,
// quadratic work sixteen times. The time is the CPU time of the calling
// thread, which a loaded machine does not stretch the way it stretches wall
// time, and the runs at n and 4n alternate so that both see the same load.

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <vector>

#if defined(Q_OS_UNIX)
#include <time.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace BxGrowth {

// Largest ratio between the times at 4n and at n that still counts as linear
// (n log n included), with room for a loaded machine; quadratic work gives 16.
constexpr double MaxLinearRatio = 12.0;

// Nanoseconds of CPU time the calling thread has used (wall time where the
// system has no per-thread clock).
inline qint64 threadNanoseconds()
{
#if defined(Q_OS_UNIX) && defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#else
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.nsecsElapsed();
#endif
}

// Keeps memory the process frees for its next allocations instead of giving
// it back to the system: otherwise each run at 4n may have its pages handed
// out afresh, and on a virtual machine the page faults, not the code under
// test, set the ratio.
inline void keepFreedMemory()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the largest glibc takes
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

// The best of `tries` runs of `step(n)`, which returns the nanoseconds of the
// part it measures (so that it can leave its setup out).
template <typename Step>
qint64 bestNanoseconds(Step &step, int n, int tries)
{
    keepFreedMemory();
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < tries; ++i)
        best = std::min<qint64>(best, step(n));
    return std::max<qint64>(best, 1);
}

// How many times longer `step(4 * n)` takes than `step(n)`: the median of
// `tries` ratios, each taken from a run at n and a run at 4n right after it.
// A pair runs close together, so a thread moved to a slower core or a burst
// of load elsewhere spoils one pair rather than the smallest time of one size.
template <typename Step>
double fourfoldRatio(Step step, int n, int tries = 7)
{
    keepFreedMemory();
    std::vector<double> ratios;
    ratios.reserve(size_t(tries));
    step(4 * n); // the first run grows the heap; later runs reuse it
    for (int i = 0; i < tries; ++i) {
        const qint64 small = std::max<qint64>(step(n), 1);
        ratios.push_back(double(step(4 * n)) / double(small));
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}

// The CPU time `work()` takes, in nanoseconds.
template <typename Work>
qint64 nanoseconds(Work &&work)
{
    const qint64 start = threadNanoseconds();
    work();
    return threadNanoseconds() - start;
}

} // namespace BxGrowth
