// Times ParamForm->Solve on the calculator's worked examples and counts the
// BETAI evaluations each solve makes.
//
// The count needs no hook in the evaluator: every inner search writes its
// "High" cell once when it finishes, and a search that made k iterations
// evaluated k + 1 times. A solve that fails leaves one search unfinished,
// the one whose cell was not written last; its counter holds its iterations.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>

#include "SolverForms.h"

namespace {

using Example = Statements;

class EvaluationCounter : public platform::ControlObserver {
  public:
    EvaluationCounter() {
        ParamForm->Panel6->SetObserver(this);
        ParamForm->Panel8->SetObserver(this);
    }
    ~EvaluationCounter() override {
        ParamForm->Panel6->SetObserver(nullptr);
        ParamForm->Panel8->SetObserver(nullptr);
    }

    void CaptionChanged(platform::Control& cell) override {
        if (&cell == ParamForm->Panel8) {
            evaluations += ParamForm->Brack2Count + 1;
            meanDone = true;
        } else {
            evaluations += ParamForm->Brack1Count + 1;
            meanDone = false;
        }
    }

    // Adds the evaluations of the search a failure interrupted: the quantile
    // search when the mean search before it finished, else the mean search.
    void CountUnfinished() {
        evaluations += meanDone ? ParamForm->Brack1Count + 1 : ParamForm->Brack2Count + 1;
    }

    void StartSolve() { meanDone = false; }

    std::int64_t evaluations = 0;

  private:
    bool meanDone = false;
};

// Runs the timed solves; the counter detaches from the cells before the
// forms go away.
void TimeSolves(benchmark::State& state) {
    EvaluationCounter counter;
    std::int64_t failures = 0;
    for (auto _ : state) {
        counter.StartSolve();
        try {
            ParamForm->Solve();
        } catch (const std::exception&) {
            counter.CountUnfinished();
            ++failures;
        }
        benchmark::DoNotOptimize(ParamForm->AlphaOut);
        benchmark::DoNotOptimize(ParamForm->BetaOut);
    }
    state.counters["betai_per_solve"] = benchmark::Counter(static_cast<double>(counter.evaluations),
                                                           benchmark::Counter::kAvgIterations);
    state.counters["failed"] =
        benchmark::Counter(static_cast<double>(failures), benchmark::Counter::kAvgIterations);
}

void BM_Solve(benchmark::State& state, Example example) {
    const SolverForms forms(example);
    TimeSolves(state);
}

BENCHMARK_CAPTURE(BM_Solve, q5_0_15__q15_0_75, Example{5, 0.15L, 15, 0.75L});
BENCHMARK_CAPTURE(BM_Solve, q5_0_2__q95_0_6, Example{5, 0.2L, 95, 0.6L});
BENCHMARK_CAPTURE(BM_Solve, q10_0_1__q90_0_3, Example{10, 0.1L, 90, 0.3L});
BENCHMARK_CAPTURE(BM_Solve, q50_0_5__q95_0_9, Example{50, 0.5L, 95, 0.9L});
BENCHMARK_CAPTURE(BM_Solve, q5_0_5__q95_0_5001, Example{5, 0.5L, 95, 0.5001L});
BENCHMARK_CAPTURE(BM_Solve, q5_0_492__q95_0_5001, Example{5, 0.492L, 95, 0.5001L});
BENCHMARK_CAPTURE(BM_Solve, q50_0_9__q95_0_5, Example{50, 0.9L, 95, 0.5L});
BENCHMARK_CAPTURE(BM_Solve, q1_0_01__q99_0_05, Example{1, 0.01L, 99, 0.05L});
BENCHMARK_CAPTURE(BM_Solve, q5_0_01__q50_0_5, Example{5, 0.01L, 50, 0.5L});
// The failing examples: time until the error.
BENCHMARK_CAPTURE(BM_Solve, q5_0_15__q15_0_fails, Example{5, 0.15L, 15, 0});
BENCHMARK_CAPTURE(BM_Solve, q5_0_15__q15_1_fails, Example{5, 0.15L, 15, 1});
BENCHMARK_CAPTURE(BM_Solve, q5_neg0_1__q15_0_75_fails, Example{5, -0.1L, 15, 0.75L});

}  // namespace

BENCHMARK_MAIN();
