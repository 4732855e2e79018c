// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's side of the bindings' speed: 10,000 fits through the C++ core
// the Python module and the R package call, timed as binding-loop.py and
// binding-loop.R time the same loop in their languages (scripts: see
// bench/binding-loops.sh). Prints microseconds per fit, without and with the
// sensitivity refits.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bindings/core/Engine.h"

int main(int argc, char** argv) {
    const int fits = argc > 1 ? std::stoi(argv[1]) : 10000;
    const std::vector<std::string> sets = {"q 25 0.25 q 50 0.30 q 75 0.40", "mode 0.2 q 95 0.4",
                                           "mean 0.3 sd 0.1", "within 0.2 0.6 90",
                                           "q 5 0.1 q 95 0.5"};
    for (const bool sensitivity : {false, true}) {
        double checksum = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < fits; ++i) {
            const auto row = bindings::FitJudgements(sets[i % sets.size()], sensitivity);
            checksum += static_cast<double>(row.result.a);
        }
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        std::printf("C++ core: %d fits, sensitivity %s: %.1f us per fit (checksum %.17g)\n", fits,
                    sensitivity ? "on" : "off", took.count() / fits, checksum);
    }
    return 0;
}
