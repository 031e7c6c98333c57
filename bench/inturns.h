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

// Times `work` against `baseline` taken in turns, in alternating order, `rounds` times, with
// `prepare` (not timed) before each round, and prints "<what>, in turns: <ratio of the medians>".
// Two benchmarks run one after the other meet this shared machine in different states: a disk's
// sync time and the time a thread takes to be woken drift over seconds by more than the
// differences measured, and taken in turns both sides meet the same drift.
inline void printInTurns(const char* what, int rounds, const std::function<void(int)>& prepare,
                         const std::function<void()>& work, const std::function<void()>& baseline)
{
    std::vector<double> works;
    std::vector<double> baselines;
    for (int round = 1; round <= rounds; ++round) {
        prepare(round);
        if (round % 2) {
            works.push_back(secondsOf(work));
            baselines.push_back(secondsOf(baseline));
        } else {
            baselines.push_back(secondsOf(baseline));
            works.push_back(secondsOf(work));
        }
    }
    std::printf("%s, in turns: %.3f (medians %.3f ms / %.3f ms)\n", what, median(works) / median(baselines),
                median(works) * 1e3, median(baselines) * 1e3);
}

} // namespace qel::bench
