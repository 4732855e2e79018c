#pragma once
// The parameter solver: fits Beta(a, b) on [0, 1] to two quantile statements.
// The solver works in the coordinates m = a / (a + b) (mean fraction) and
// n = a + b (total). Its settings, inputs, counters and results are fields of
// one hidden form, ParamForm; the searches are its methods and talk through
// those fields and through the evaluator's X, A and B.

#include "platform/Form.h"

// How the latest solve's search on the total ended.
enum class TotalSearchEnd {
    Skipped,       // the doubled total reached MaxTotal; the bisection did not run
    ToleranceMet,  // the bisection met its tolerance
    // The bisection met its tolerance on the last iteration its limit allows
    // (the limit ended the loop as well).
    ToleranceMetOnLastIteration,
    IterationLimit,  // the bisection stopped at its limit without meeting its tolerance
};

class TParamForm : public platform::Form {
  public:
    TParamForm();

    // Sets the settings and clears inputs, counters and results. UpperQ and
    // the three peaks are left as they are (zero from construction).
    void FormCreate(platform::Form* sender) override;

    // Brack1: the x in [0, 1] where the distribution of mean fraction m and
    // total n reaches probability p. Returns the last midpoint evaluated.
    long double FindQuantile(long double m, long double n, long double p);

    // Brack2: the mean fraction that puts the q-percent quantile of the
    // distribution of total n at x. Returns the last midpoint evaluated.
    long double FindMean(long double x, long double n, long double q);

    // Doubles the total from 1 until the lower quantile reaches LowerX or the
    // total reaches MaxTotal. On return n is twice the last total tried; m and
    // xq belong to that last total.
    void BracketTotal(long double& m, long double& n, long double& xq);

    // Turns LowerX, UpperX, LowerQ and UpperQ into AlphaOut (m), BetaOut (n)
    // and the three peaks. Errors from the evaluator pass through untouched.
    void Solve();

    // The diagnostics view, as laid out in the designer. Only the three
    // "High" cells (Panel6, Panel8, Panel10) change at run time.
    platform::Control* Label1;   // caption "Median"
    platform::Control* Label2;   // caption "Quantile"
    platform::Control* Label3;   // caption "Q selected"
    platform::Control* Panel1;   // beside "Median"
    platform::Control* Panel2;   // beside "Quantile"
    platform::Control* Panel3;   // beside "Q selected"
    platform::Control* Panel4;   // red banner
    platform::Control* Bevel1;   // frame of the iteration grid
    platform::Control* Label7;   // column heading "Current"
    platform::Control* Label8;   // column heading "High"
    platform::Control* Label4;   // row caption "Brack1"
    platform::Control* Panel5;   // Brack1 current
    platform::Control* Panel6;   // Brack1 high
    platform::Control* Label5;   // row caption "Brack2"
    platform::Control* Panel7;   // Brack2 current
    platform::Control* Panel8;   // Brack2 high
    platform::Control* Label6;   // row caption "Brack3"
    platform::Control* Panel9;   // Brack3 current
    platform::Control* Panel10;  // Brack3 high

    bool Proceed = false;   // the Brack3 bisection may take another iteration
    int MaxIterations = 0;  // shared by all three searches; admits one more
    int Brack1Count = 0;
    int Brack2Count = 0;
    int Brack3Count = 0;  // 0 when the latest solve skipped the bisection
    long double Brack1Tolerance = 0;
    long double Brack2Tolerance = 0;
    long double Brack3Tolerance = 0;
    long double MaxTotal = 0;
    long double UpperX = 0;
    long double LowerX = 0;
    int LowerQ = 0;
    int UpperQ = 0;
    long double AlphaOut = 0;  // mean fraction m
    long double BetaOut = 0;   // total n
    // The lower quantile of the last total evaluated (for a skipped
    // bisection, of half the total in BetaOut): what the bisection compared
    // with LowerX, kept so that a result can be described without searching
    // again.
    long double LowerQuantileOut = 0;
    int Brack1Peak = 0;
    int Brack2Peak = 0;
    int Brack3Peak = 0;  // 0 unless the latest bisection met its tolerance
    // Set by Solve where the search on the total ends.
    TotalSearchEnd TotalSearch = TotalSearchEnd::Skipped;

  private:
    // Stores x, n * m and (1 - m) * n into the evaluator and evaluates.
    static long double Probability(long double x, long double m, long double n);

    // FindMean for the upper statement, then FindQuantile for the lower one.
    void EvaluateAt(long double n, long double& m, long double& xq);
};

extern TParamForm* ParamForm;
