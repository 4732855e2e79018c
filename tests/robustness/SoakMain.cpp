// The long soak: vantrel-soak [solves] [seed]. Prints the figures and exits
// with 1 when any fault turned up.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Soak.h"

int main(int argc, char** argv) {
    const int solves = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261216;
    const soak::Report report = soak::Run(solves, seed);
    std::fputs(soak::Summary(report).c_str(), stdout);
    return report.faults.empty() ? 0 : 1;
}
