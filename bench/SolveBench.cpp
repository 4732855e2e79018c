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
#include <string>
#include <vector>

#include "SolverForms.h"
#include "WorkedExamples.h"

namespace {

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

void BM_Solve(benchmark::State& state, const worked::Example& example) {
    const SolverForms forms(example.in);
    TimeSolves(state);
}

// "q5_0.15__q15_0.75"; the failing examples, timed until the error, end in
// "_fails".
std::string BenchName(const worked::Example& example) {
    const std::vector<std::string> in = worked::Inputs(example);
    std::string name = "q" + in[0] + "_" + in[1] + "__q" + in[2] + "_" + in[3];
    return example.Fails() ? name + "_fails" : name;
}

}  // namespace

int main(int argc, char** argv) {
    for (const worked::Example& example : worked::Examples()) {
        benchmark::RegisterBenchmark(BenchName(example).c_str(), BM_Solve, example);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
