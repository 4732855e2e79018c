// Times ParamForm->Solve on the plain path and on the fast path in the same
// run, for the calculator's worked examples and for the inputs that cost the
// plain path most. Every solve starts with nothing remembered, so each figure
// is the cost of a first solve.
//
// Counters per solve: the BETAI evaluations the calculation performs (the
// same on both paths) and those actually computed, the heap allocations made
// during the solve, and the fixed memory the fast path keeps. The growth of
// the process's peak resident size over each benchmark is reported too.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "SolverForms.h"
#include "WorkedExamples.h"
#include "numerics/FastPath.h"
#include "platform/Console.h"
#include "solver/SearchMemo.h"

namespace {

std::uint64_t gAllocations = 0;

}  // namespace

// Every allocation of the program goes through here, so a solve that
// allocates shows it in its counter.
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct Example {
    std::string name;
    fit::Statements in;
};

// The diagnostics never wait here; none of these inputs writes any.
class SilentConsole : public platform::ConsoleStreams {
  public:
    void WriteLine(std::string_view) override {}
    void ReadLine() override {}
};

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_Solve(benchmark::State& state, Example example, bool fast) {
    SilentConsole console;
    platform::ConsoleStreams* previousConsole = platform::SetConsole(&console);
    const SolverForms forms(example.in);
    const fastpath::Scope path(fast);
    const long peakBefore = PeakResidentKiB();

    fastpath::tally = {};
    std::uint64_t allocations = 0;
    std::int64_t failures = 0;
    for (auto _ : state) {
        const std::uint64_t allocationsBefore = gAllocations;
        try {
            ParamForm->Solve();
        } catch (const std::exception&) {
            ++failures;
        }
        allocations += gAllocations - allocationsBefore;
        benchmark::DoNotOptimize(ParamForm->AlphaOut);
        benchmark::DoNotOptimize(ParamForm->BetaOut);
    }

    const auto perSolve = [](double total) {
        return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    state.counters["betai_performed"] = perSolve(static_cast<double>(fastpath::tally.performed));
    state.counters["betai_computed"] = perSolve(static_cast<double>(fastpath::tally.computed));
    state.counters["allocations"] = perSolve(static_cast<double>(allocations));
    state.counters["failed"] = perSolve(static_cast<double>(failures));
    state.counters["memo_bytes"] =
        static_cast<double>(fastpath::EvaluationMemoryBytes() + SearchMemoryBytes());
    state.counters["maxrss_growth_KiB"] = static_cast<double>(PeakResidentKiB() - peakBefore);
    platform::SetConsole(previousConsole);
}

// "q5_0.15__q15_0.75"; a failing example's name ends in "_fails".
Example Bench(const worked::Example& example) {
    const std::vector<std::string> in = worked::Inputs(example);
    const std::string name = "q" + in[0] + "_" + in[1] + "__q" + in[2] + "_" + in[3];
    return {example.Fails() ? name + "_fails" : name, example.in};
}

const Example kWorstInputs[] = {
    // Equal percentages: the Brack3 bisection stalls and runs all its
    // iterations on one total, both inner searches running to their limit.
    {"stalled_q1_0.001__q1_0.01", {{1, 0.001L, "0.001"}, {1, 0.01L, "0.01"}}},
    // Brack1 at its limit at the first two totals.
    {"brack1_limit_q1_0.01__q99_0.05", worked::Named("QuantileBelowSmallestMidpoint").in},
    // Totals doubled up to MaxTotal.
    {"max_total_q5_0.5__q95_0.5001", worked::Named("NeverMetSkipsBisection").in},
    // The total halved some sixty times until a shape parameter is too small.
    {"fails_q5_-0.1__q15_0.75", worked::Named("LowerXNegative").in},
    // X = 0: the mean search runs to its limit, then the solve fails.
    {"upper_x0_q5_0.15__q15_0", worked::Named("UpperXZero").in},
};

void Register(const char* set, const Example& e) {
    for (const bool fast : {false, true}) {
        const std::string name = std::string(set) + "/" + e.name + (fast ? "/fast" : "/plain");
        benchmark::RegisterBenchmark(name.c_str(), BM_Solve, e, fast)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const worked::Example& e : worked::Examples()) Register("worked", Bench(e));
    for (const Example& e : kWorstInputs) Register("worst", e);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
