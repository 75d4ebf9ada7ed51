// SPDX-License-Identifier: GPL-3.0-or-later
// One printed line per benchmark figure: our median, the floor's, their ratio and its goal.
#pragma once

#include <string>
#include <vector>

double Median(std::vector<double> samples);

// "name: ours 1.23 ms, floor 1.01 ms, ratio 1.22 (goal <= 1.20: missed), n = 21"
void PrintFigure(const std::string& name, const std::vector<double>& ours,
                 const std::vector<double>& floor, const std::string& unit, double goal);

// A figure without a floor: "name: 12.3 ns per category, n = 21"
void PrintFigure(const std::string& name, const std::vector<double>& ours, const std::string& unit);

// A figure against an absolute goal: "name: ours 12.3 MiB (goal <= 30.00 MiB: met), n = 5"
void PrintFigure(const std::string& name, const std::vector<double>& ours, const std::string& unit,
                 double goal);
