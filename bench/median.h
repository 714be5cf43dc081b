#pragma once

#include <algorithm>
#include <vector>

// The median of a benchmark's runs (the upper one of an even count).
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
