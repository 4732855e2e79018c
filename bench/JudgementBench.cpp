// SPDX-License-Identifier: GPL-3.0-or-later
// Times the general fitter on random judgement sets, one benchmark per form:
// 2 to 10 quantiles, mode or mean with one and with two quantiles, mean with
// sd, within alone and within with a mode or a mean, and some with their
// sensitivity. Each set comes from a
// random Beta (fixed seed), its numbers written to three significant digits
// as an expert would. Every fit is timed on its own in the thread's CPU time
// (a loaded machine's waits for a core do not count); the counters give the
// median and the largest time per fit in milliseconds, and the fits that
// ended in an error (none should: every set comes from a Beta).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/math/distributions/beta.hpp>
#include <cmath>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fit/JudgementFit.h"
#include "platform/NumberText.h"

namespace {

using Beta = boost::math::beta_distribution<double>;

std::string Three(double v) {
    return platform::FormatGeneral(v, 3, '.');
}

double Read(const std::string& text) {
    return std::stod(text);
}

// "q P X" for each percentage, or empty when rounding makes the x values
// collide or leave (0, 1).
std::string Quantiles(const Beta& d, const std::vector<double>& percents) {
    std::string out;
    double last = 0;
    for (const double p : percents) {
        const std::string x = Three(boost::math::quantile(d, p / 100));
        if (!(Read(x) > last && Read(x) < 1)) return {};
        last = Read(x);
        out += " q " + platform::FormatGeneral(p, 4, '.') + " " + x;
    }
    return out;
}

std::vector<double> Percents(int k) {
    std::vector<double> p;
    for (int i = 1; i <= k; ++i) p.push_back(std::round(1000.0 * i / (k + 1)) / 10);
    return p;
}

using Maker = std::function<std::string(const Beta&, double, double)>;

std::vector<std::string> Sets(const Maker& make) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> logShape(std::log(1.2), std::log(200.0));
    std::vector<std::string> sets;
    while (sets.size() < 200) {
        const double a = std::exp(logShape(random));
        const double b = std::exp(logShape(random));
        const std::string s = make(Beta(a, b), a, b);
        if (!s.empty()) sets.push_back(s);
    }
    return sets;
}

double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void Run(benchmark::State& state, const Maker& make, const fit::FitOptions& options = {}) {
    const std::vector<std::string> sets = Sets(make);
    std::vector<fit::JudgementSet> parsed;
    parsed.reserve(sets.size());
    for (const auto& s : sets) parsed.push_back(fit::ParseJudgements(s).set);
    std::vector<double> ms;
    std::size_t i = 0;
    int errors = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
        const double start = ThreadMilliseconds();
        const fit::FitResult r = fit::FitJudgements(parsed[i], options);
        const double stop = ThreadMilliseconds();
        benchmark::DoNotOptimize(r.a);
        errors += r.outcome == fit::Outcome::Error;
        ms.push_back(stop - start);
        i = (i + 1) % parsed.size();
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["errors"] = errors;
}

std::string Mode(double a, double b) {
    return " mode " + Three((a - 1) / (a + b - 2));
}

std::string Mean(double a, double b) {
    return " mean " + Three(a / (a + b));
}

void Quantile(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    Run(state, [k](const Beta& d, double, double) { return Quantiles(d, Percents(k)); });
}
BENCHMARK(Quantile)->DenseRange(2, 10)->Iterations(1000);

// The same fits with the sensitivity (what a JSON line costs): at most
// about three times the fit alone.
void QuantileSensitivity(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    Run(
        state, [k](const Beta& d, double, double) { return Quantiles(d, Percents(k)); },
        fit::FitOptions{.sensitivity = true});
}
BENCHMARK(QuantileSensitivity)->Arg(2)->Arg(3)->Arg(10)->Iterations(300);

void ModeOneQuantileSensitivity(benchmark::State& state) {
    Run(
        state,
        [](const Beta& d, double a, double b) {
            const std::string q = Quantiles(d, {95});
            return q.empty() ? q : Mode(a, b) + q;
        },
        fit::FitOptions{.sensitivity = true});
}
BENCHMARK(ModeOneQuantileSensitivity)->Iterations(1000);

void ModeOneQuantile(benchmark::State& state) {
    Run(state, [](const Beta& d, double a, double b) {
        const std::string q = Quantiles(d, {95});
        return q.empty() ? q : Mode(a, b) + q;
    });
}
BENCHMARK(ModeOneQuantile)->Iterations(1000);

// A quantile no member of the mode family meets (below the mode, with more
// of the mass than even the uniform puts there): the fit is the member
// closest to meeting it, and the sensitivity refits from there.
std::string ModeUnmet(double a, double b) {
    const double mode = (a - 1) / (a + b - 2);
    return Mode(a, b) + " q 60 " + Three(mode / 3);
}

void ModeUnmetQuantile(benchmark::State& state) {
    Run(state, [](const Beta&, double a, double b) { return ModeUnmet(a, b); });
}
BENCHMARK(ModeUnmetQuantile)->Iterations(1000);

void ModeUnmetQuantileSensitivity(benchmark::State& state) {
    Run(
        state, [](const Beta&, double a, double b) { return ModeUnmet(a, b); },
        fit::FitOptions{.sensitivity = true});
}
BENCHMARK(ModeUnmetQuantileSensitivity)->Iterations(1000);

void ModeTwoQuantiles(benchmark::State& state) {
    Run(state, [](const Beta& d, double a, double b) {
        const std::string q = Quantiles(d, {25, 90});
        return q.empty() ? q : Mode(a, b) + q;
    });
}
BENCHMARK(ModeTwoQuantiles)->Iterations(1000);

void MeanOneQuantile(benchmark::State& state) {
    Run(state, [](const Beta& d, double a, double b) {
        const std::string q = Quantiles(d, {90});
        return q.empty() ? q : Mean(a, b) + q;
    });
}
BENCHMARK(MeanOneQuantile)->Iterations(1000);

void MeanTwoQuantiles(benchmark::State& state) {
    Run(state, [](const Beta& d, double a, double b) {
        const std::string q = Quantiles(d, {10, 75});
        return q.empty() ? q : Mean(a, b) + q;
    });
}
BENCHMARK(MeanTwoQuantiles)->Iterations(1000);

void MeanSd(benchmark::State& state) {
    Run(state, [](const Beta& d, double a, double b) {
        return Mean(a, b) + " sd " + Three(boost::math::standard_deviation(d));
    });
}
BENCHMARK(MeanSd)->Iterations(1000);

std::string Within(const Beta& d) {
    const std::string l = Three(boost::math::quantile(d, 0.05));
    const std::string u = Three(boost::math::quantile(d, 0.95));
    if (!(Read(l) > 0 && Read(l) < Read(u) && Read(u) < 1)) return {};
    return " within " + l + " " + u + " 90";
}

void WithinAlone(benchmark::State& state) {
    Run(state, [](const Beta& d, double, double) { return Within(d); });
}
BENCHMARK(WithinAlone)->Iterations(1000);

void WithinMode(benchmark::State& state) {
    Run(state, [](const Beta& d, double a, double b) {
        const std::string w = Within(d);
        return w.empty() ? w : Mode(a, b) + w;
    });
}
BENCHMARK(WithinMode)->Iterations(1000);

void WithinMean(benchmark::State& state) {
    Run(state, [](const Beta& d, double a, double b) {
        const std::string w = Within(d);
        return w.empty() ? w : Mean(a, b) + w;
    });
}
BENCHMARK(WithinMean)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
