#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace qel::bench {

inline double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Takes `measure` (which gives the seconds it measured) against `measureBaseline` in turns, in
// alternating order, `rounds` times, with `prepare` (not timed) before each round, and prints
// "<what>, in turns: <ratio of the medians>". Two benchmarks run one after the other meet this
// shared machine in different states: a disk's sync time and the time a thread takes to be woken
// drift over seconds by more than the differences measured, and taken in turns both sides meet the
// same drift. A measure that failed gives a negative time, and the line says so instead.
inline void printMeasuredInTurns(const char* what, int rounds, const std::function<void(int)>& prepare,
                                 const std::function<double()>& measure,
                                 const std::function<double()>& measureBaseline)
{
    std::vector<double> works;
    std::vector<double> baselines;
    for (int round = 1; round <= rounds; ++round) {
        prepare(round);
        if (round % 2) {
            works.push_back(measure());
            baselines.push_back(measureBaseline());
        } else {
            baselines.push_back(measureBaseline());
            works.push_back(measure());
        }
    }
    const auto failed = [](double seconds) { return seconds < 0; };
    if (std::any_of(works.begin(), works.end(), failed) ||
        std::any_of(baselines.begin(), baselines.end(), failed)) {
        std::printf("%s, in turns: a run failed\n", what);
        return;
    }
    std::printf("%s, in turns: %.3f (medians %.3f ms / %.3f ms)\n", what, median(works) / median(baselines),
                median(works) * 1e3, median(baselines) * 1e3);
}

// The same for `work` against `baseline`, each timed whole.
inline void printInTurns(const char* what, int rounds, const std::function<void(int)>& prepare,
                         const std::function<void()>& work, const std::function<void()>& baseline)
{
    printMeasuredInTurns(
        what, rounds, prepare, [&work] { return secondsOf(work); },
        [&baseline] { return secondsOf(baseline); });
}

} // namespace qel::bench
