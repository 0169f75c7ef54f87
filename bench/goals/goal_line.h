#pragma once

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

// A goal of the benchmarks: a figure beside the peer or floor taken in the same run, the ratio between
// them and the highest ratio allowed, printed as
//   bench: playing.rss_mb = 262.00 MB (strawberry 181.00 MB, ratio 1.45, goal <= 1.00, missed)
// A figure that could not be taken prints n/a; nothing fails on a figure.
struct GoalFigure {
    const char* name;
    std::optional<double> value;
    const char* unit;
    const char* peer;
    std::optional<double> peerValue;
    double goal;
};

inline std::optional<double> goalRatio(std::optional<double> value, std::optional<double> peerValue)
{
    if (!value || !peerValue || *peerValue <= 0)
        return std::nullopt;
    return *value / *peerValue;
}

inline void printGoal(const GoalFigure& g)
{
    const std::optional<double> ratio = goalRatio(g.value, g.peerValue);
    if (g.value)
        std::printf("bench: %s = %.2f %s (", g.name, *g.value, g.unit);
    else
        std::printf("bench: %s = n/a (", g.name);
    if (g.peerValue)
        std::printf("%s %.2f %s, ", g.peer, *g.peerValue, g.unit);
    else
        std::printf("%s n/a, ", g.peer);
    if (ratio)
        std::printf("ratio %.2f, goal <= %.2f, %s)\n", *ratio, g.goal, *ratio <= g.goal ? "met" : "missed");
    else
        std::printf("ratio n/a, goal <= %.2f)\n", g.goal);
    std::fflush(stdout);
}

// The median and spread of repeated figures.
struct Spread {
    double median = 0, low = 0, high = 0;
};

inline std::optional<Spread> spreadOf(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return Spread{n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.front(), values.back()};
}
