#pragma once
// The calculator window: two quantile statements in, the fitted Beta
// distribution's mean fraction and total out, with the iteration peaks of the
// three searches. Controls keep the names the window was designed with.

#include <functional>
#include <optional>
#include <string>

#include "fit/FitResult.h"
#include "platform/Form.h"

class TVantrel : public platform::Form {
  public:
    TVantrel();

    // "Calculate Parameters": reads the four inputs into the solver in the
    // order x lower, x upper, q lower, q upper, solves and shows the results.
    // An input that does not read stops it there, leaving the inputs already
    // stored in the solver and the five panels as they were.
    void Button1Click(platform::Control* sender);

    // "Close Calculator" (and Esc outside the percentage boxes).
    void BitBtn1Click(platform::Control* sender);

    // The decimal separator is read again from the regional settings.
    void SettingsChanged() override;

    // What the latest successful calculation means; empty before the first.
    const std::optional<fit::FitResult>& LatestFit() const { return latestFit_; }

    // Called after each successful calculation, with its result.
    std::function<void(const fit::FitResult&)> OnFitChanged;

    // Called when a calculation stops with an error, with its message, just
    // before the error goes on to the default handler unchanged.
    std::function<void(const std::string&)> OnCalculationFailed;

    platform::Control* Button1;            // "Calculate Parameters"
    platform::BitBtnControl* BitBtn1;      // "Close Calculator"
    platform::Control* GroupBox1;          // the "INPUT" group
    platform::Control* Lower;              // caption "Lower Quantile"
    platform::Control* Label1;             // caption "Upper Quantile"
    platform::Control* q;                  // column heading "q" (the percentages)
    platform::Control* Label7;             // column heading "X"
    platform::Control* Label2;             // the subscript "q" of the "X" heading
    platform::SpinEditControl* SpinEdit1;  // lower percentage
    platform::SpinEditControl* SpinEdit2;  // upper percentage
    platform::Control* Edit2;              // upper x
    platform::Control* Edit1;              // lower x
    platform::Control* GroupBox2;          // the "Output" group
    platform::Control* Alpha;              // caption "Alpha" of m
    platform::Control* Label3;             // caption "Beta" of n
    platform::Control* Label4;             // caption "Brack1 Iterations"
    platform::Control* Label5;             // caption "Brack2 Iterations"
    platform::Control* Label6;             // caption "Brack3 Iterations"
    platform::Control* Panel1;             // m, the mean fraction
    platform::Control* Panel2;             // n, the total
    platform::Control* Panel3;             // Brack1 iteration peak
    platform::Control* Panel4;             // Brack2 iteration peak
    platform::Control* Panel5;             // Brack3 iteration peak

    // The window's client area: the layout's own margins inside the designed
    // outer size of 438 x 360 under a sizeable frame of 4 pixels and a
    // caption bar of 19 at 96 pixels per inch.
    static constexpr int kClientWidth = 430;
    static constexpr int kClientHeight = 333;

  private:
    // Button1Click's work; an error leaves it unchanged.
    void Calculate();

    // The result panels' hint, and their warning colour when the fit does
    // not meet both statements.
    void ShowVerdict(const fit::FitResult& result);

    std::optional<fit::FitResult> latestFit_;
};

extern TVantrel* Vantrel;
