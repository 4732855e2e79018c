#pragma once
// A fresh evaluator and solver form for every test, created the way the
// program creates them at start-up.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SolverForms.h"
#include "WorkedExamples.h"

class SolverTest : public ::testing::Test {
  protected:
    void SetUp() override { forms_.emplace(); }
    void TearDown() override { forms_.reset(); }

    static void Enter(const fit::Statements& s) { EnterStatements(s); }
    static void Solve(const fit::Statements& s) {
        Enter(s);
        ParamForm->Solve();
    }

  private:
    std::optional<SolverForms> forms_;
};

// Names a parameterized case after its row's name field.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

// A calculation's inputs with a name for the test list.
struct NamedStatements {
    const char* name;
    fit::Statements in;
};

inline void PrintTo(const NamedStatements& s, std::ostream* os) {
    fit::PrintTo(s.in, os);
}

// The first worked example, also the calculator's initial inputs.
inline const fit::Statements kFirstExample = worked::First().in;

// Records every write to a control's caption together with what the solver
// held at that moment.
class CaptionLog : public platform::ControlObserver {
  public:
    struct Write {
        std::string caption;
        int count;  // the search counter of the cell's row at the write
        int peak;   // the peak the cell is meant to show
    };

    CaptionLog(platform::Control& cell, const int& count, const int& peak)
        : cell_(cell), count_(count), peak_(peak) {
        cell_.SetObserver(this);
    }
    ~CaptionLog() override { cell_.SetObserver(nullptr); }

    void CaptionChanged(platform::Control& control) override {
        writes.push_back({control.Caption(), count_, peak_});
    }

    std::vector<Write> writes;

  private:
    platform::Control& cell_;
    const int& count_;
    const int& peak_;
};
