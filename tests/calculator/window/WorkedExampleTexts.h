#pragma once
// The worked examples' inputs and results as the window's texts.

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "CalculatorSession.h"
#include "ReferenceTable.h"
#include "WorkedExamples.h"

inline QStringList Texts(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list << QString::fromStdString(text);
    return list;
}

// m, n and the three peaks as the result panels show them.
inline QStringList ShownPanels(const worked::Example& example) {
    return Texts(worked::ShownResults(example));
}

// Types the example's four inputs and presses "Calculate Parameters".
inline void CalculateExample(CalculatorSession& session, const worked::Example& example) {
    const QStringList in = Texts(worked::Inputs(example));
    session.Calculate(in[0], in[1], in[2], in[3]);
}

// The first example's a, b and 5 % and 15 % quantiles, from mpmath.
inline std::map<std::string, double> FirstExampleReference() {
    return testsupport::ReadReferenceValues(VANTREL_REFERENCE_DIR "/first_example.tsv");
}
