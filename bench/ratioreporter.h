#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace qel::bench {

// Prints the usual table and keeps each benchmark's real time per iteration
// (the median when it ran repeatedly), so that main() can print its figures as
// ratios against a baseline measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_median[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                m_last[name] = run.GetAdjustedRealTime();
        }
    }

    // The time per iteration, or 0 when the benchmark did not run.
    double time(const std::string& name) const
    {
        if (const auto median = m_median.find(name); median != m_median.end())
            return median->second;
        const auto last = m_last.find(name);
        return last == m_last.end() ? 0.0 : last->second;
    }

    // Prints "name / baseline = ratio" when both ran.
    void printRatio(const std::string& name, const std::string& baseline) const
    {
        const double a = time(name);
        const double b = time(baseline);
        if (a > 0 && b > 0)
            std::printf("%s / %s = %.3f\n", name.c_str(), baseline.c_str(), a / b);
    }

private:
    std::map<std::string, double> m_median;
    std::map<std::string, double> m_last;
};

} // namespace qel::bench
