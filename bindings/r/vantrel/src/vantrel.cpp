// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled part of the R package vantrel: the engine's answers as R
// lists and data frames. R/vantrel.R turns the engine's errors into
// conditions of class vantrel_error and gives the results their classes.

#include <Rcpp.h>

#include <string>
#include <vector>

#include "bindings/core/Engine.h"
#include "session/SessionFile.h"

namespace {

// A double the way every front end shows it (an extended value taken to the
// nearest double), NA where there is no solution.
double Number(const fit::FitResult& result, long double v) {
    // The outcome decides, not the value: whatever number v holds after a failed fit is dropped,
    // so the caller gets NA rather than a leftover.
    return fit::HasSolution(result.outcome) ? static_cast<double>(v) : NA_REAL;
}

// A data frame made directly from its columns (equal lengths): Rcpp's
// DataFrame::create goes through R's as.data.frame, which costs more than
// a fit.
Rcpp::List Frame(Rcpp::List columns, R_xlen_t rows) {
    // Rcpp::List is a handle to the R object, so the attributes land on the list that was passed
    // in. Nothing here compares the column lengths with rows; each caller sizes its vectors and
    // this count from the same n.
    columns.attr("class") = "data.frame";
    // R's compact form for automatic row names is the pair NA and minus the row count: three rows
    // give c(NA, -3), which R reads as 1 to 3, and an empty result gives c(NA, 0). The count goes
    // through int, so it must fit one.
    columns.attr("row.names") = Rcpp::IntegerVector::create(NA_INTEGER, -static_cast<int>(rows));
    return columns;
}

// The return type is RObject because the result is either NULL or a character vector of length
// one. In the list that FitList builds, a NULL still keeps its named place.
Rcpp::RObject TextOrNull(const std::optional<std::string>& text) {
    if (!text) return R_NilValue;
    return Rcpp::wrap(*text);
}

// One row for each judgement, in the order the engine holds them. With no judgements the loop does
// not run and the frame has no rows but keeps all its columns and their types, so R code can use
// it without a special case.
Rcpp::List JudgementFrame(const fit::FitResult& result) {
    const std::size_t n = result.judgements.size();
    Rcpp::IntegerVector index(n);
    Rcpp::CharacterVector kind(n);
    Rcpp::NumericVector asked(n), fitted(n), miss(n);
    Rcpp::LogicalVector met(n);
    for (std::size_t i = 0; i < n; ++i) {
        const fit::JudgementResult& j = result.judgements[i];
        // The engine counts from 0 and R from 1, so index 0 is shown as 1.
        index[i] = static_cast<int>(j.index + 1);
        kind[i] = bindings::KindText(j.kind);
        asked[i] = j.asked;
        fitted[i] = j.fitted;
        miss[i] = j.miss;
        met[i] = j.met;
    }
    return Frame(Rcpp::List::create(Rcpp::Named("index") = index, Rcpp::Named("kind") = kind,
                                    Rcpp::Named("asked") = asked, Rcpp::Named("fitted") = fitted,
                                    Rcpp::Named("miss") = miss, Rcpp::Named("met") = met),
                 static_cast<R_xlen_t>(n));
}

// The local n is the row count, so the values of the column named n are gathered in total. Both
// names meet again where the frame is built.
Rcpp::List AlternativeFrame(const fit::FitResult& result) {
    const std::size_t n = result.alternatives.size();
    Rcpp::NumericVector a(n), b(n), m(n), total(n);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = result.alternatives[i].a;
        b[i] = result.alternatives[i].b;
        m[i] = result.alternatives[i].m;
        total[i] = result.alternatives[i].n;
    }
    return Frame(Rcpp::List::create(Rcpp::Named("a") = a, Rcpp::Named("b") = b,
                                    Rcpp::Named("m") = m, Rcpp::Named("n") = total),
                 static_cast<R_xlen_t>(n));
}

// NULL means the result carries no sensitivity at all, while a frame with no rows means it is
// there but lists no judgements. Callers in R can tell the two apart.
Rcpp::RObject SensitivityFrame(const fit::FitResult& result) {
    if (!result.sensitivity) return R_NilValue;
    const std::vector<fit::JudgementSensitivity>& all = result.sensitivity->judgements;
    const std::size_t n = all.size();
    Rcpp::IntegerVector index(n), moves(n);
    Rcpp::CharacterVector name(n);
    Rcpp::NumericVector aLow(n), aHigh(n), bLow(n), bHigh(n), mLow(n), mHigh(n), nLow(n), nHigh(n),
        spread(n);
    Rcpp::LogicalVector most(n);
    for (std::size_t i = 0; i < n; ++i) {
        const fit::JudgementSensitivity& s = all[i];
        index[i] = static_cast<int>(s.index + 1);
        name[i] = s.name;
        aLow[i] = s.a.low;
        aHigh[i] = s.a.high;
        bLow[i] = s.b.low;
        bHigh[i] = s.b.high;
        mLow[i] = s.m.low;
        mHigh[i] = s.m.high;
        nLow[i] = s.n.low;
        nHigh[i] = s.n.high;
        moves[i] = s.moves;
        spread[i] = s.spread;
        // The optional is tested before it is read. It holds a position in this vector, so it is
        // compared with i and not with s.index. At most one row is TRUE; with most unset, every
        // row is FALSE.
        most[i] = result.sensitivity->most && *result.sensitivity->most == i;
    }
    Rcpp::List columns = Rcpp::List::create(
        Rcpp::Named("index") = index, Rcpp::Named("name") = name, Rcpp::Named("a_low") = aLow,
        Rcpp::Named("a_high") = aHigh, Rcpp::Named("b_low") = bLow, Rcpp::Named("b_high") = bHigh,
        Rcpp::Named("m_low") = mLow, Rcpp::Named("m_high") = mHigh, Rcpp::Named("n_low") = nLow,
        Rcpp::Named("n_high") = nHigh, Rcpp::Named("moves") = moves, Rcpp::Named("spread") = spread,
        Rcpp::Named("most") = most);
    return Frame(columns, static_cast<R_xlen_t>(n));
}

// Both FitSets and SessionRows build their fits here, so an element added or renamed changes both
// results. Failed fits go through it too and keep the same names, with NA for the numbers.
Rcpp::List FitList(const solvetool::JudgementRow& row) {
    const fit::FitResult& r = row.result;
    const bool solved = fit::HasSolution(r.outcome);
    // The numbers and worst depend on there being a solution, whereas outcome, note, the frames
    // and json are filled in either way, so that a failure can still be explained. The JSON is
    // made from the whole row, not from the values already converted for R.
    return Rcpp::List::create(
        Rcpp::Named("a") = Number(r, r.a), Rcpp::Named("b") = Number(r, r.b),
        Rcpp::Named("m") = Number(r, r.m), Rcpp::Named("n") = Number(r, r.n),
        Rcpp::Named("method") =
            solved && !r.method.empty() ? Rcpp::wrap(r.method) : Rcpp::wrap(NA_STRING),
        Rcpp::Named("outcome") = bindings::OutcomeText(r),
        Rcpp::Named("worst") = solved ? bindings::Worst(r) : NA_REAL, Rcpp::Named("note") = r.note,
        Rcpp::Named("case") = TextOrNull(row.canonical),
        Rcpp::Named("judgements") = JudgementFrame(r),
        Rcpp::Named("alternatives") = AlternativeFrame(r),
        Rcpp::Named("sensitivity") = SensitivityFrame(r),
        Rcpp::Named("json") = bindings::JudgementJson(row));
}

}  // namespace

// [[Rcpp::export(.vantrel_fit_sets, rng = false)]]
Rcpp::List FitSets(Rcpp::CharacterVector sets, bool sensitivity) {
    // The result has one element for each input string, at the same position, whatever happens to
    // the single fits.
    Rcpp::List fits(sets.size());
    for (R_xlen_t i = 0; i < sets.size(); ++i) {
        // NA must be caught before the conversion below, since Rcpp turns a missing string into
        // the two letters "NA", which would then be read as a set of judgements.
        if (Rcpp::CharacterVector::is_na(sets[i])) {
            // A missing set becomes an error row of the usual shape, and the loop goes on, so one
            // NA does not cost the caller the other fits.
            fits[i] = FitList(solvetool::JudgementErrorRow({}, "the set of judgements is NA"));
            continue;
        }
        fits[i] = FitList(bindings::FitJudgements(Rcpp::as<std::string>(sets[i]), sensitivity));
    }
    return fits;
}

// [[Rcpp::export(.vantrel_calculate_cases, rng = false)]]
Rcpp::List CalculateCases(Rcpp::CharacterVector lq, Rcpp::CharacterVector lx,
                          Rcpp::CharacterVector uq, Rcpp::CharacterVector ux) {
    // lq alone sets the number of cases. The other three vectors are read at the same positions,
    // so the caller has to pass all four with equal lengths.
    const R_xlen_t n = lq.size();
    Rcpp::NumericVector m(n), total(n), a(n), b(n);
    Rcpp::IntegerVector peak1(n), peak2(n), peak3(n);
    Rcpp::CharacterVector outcome(n), note(n), mText(n), nText(n), aText(n), bText(n), json(n);
    for (R_xlen_t i = 0; i < n; ++i) {
        // The four fields stay text on their way to the engine; no number is parsed here.
        const solvetool::CaseFields fields{
            Rcpp::as<std::string>(lq[i]), Rcpp::as<std::string>(lx[i]),
            Rcpp::as<std::string>(uq[i]), Rcpp::as<std::string>(ux[i])};
        const solvetool::CaseRow row = bindings::Calculate(fields);
        const fit::FitResult& r = row.result;
        m[i] = Number(r, r.m);
        total[i] = Number(r, r.n);
        a[i] = Number(r, r.a);
        b[i] = Number(r, r.b);
        // Unlike m, n, a and b, the three peaks are copied without looking at the outcome, so an
        // unsolved case shows whatever the result holds there, not NA.
        peak1[i] = r.brack1;
        peak2[i] = r.brack2;
        peak3[i] = r.brack3;
        outcome[i] = bindings::OutcomeText(r);
        note[i] = r.note;
        const bool solved = fit::HasSolution(r.outcome);
        // The texts are made from the engine's own values, before Number narrows them to double,
        // so they can carry digits that the numeric columns have lost.
        if (solved) {
            mText[i] = bindings::ExtendedText(r.m);
            nText[i] = bindings::ExtendedText(r.n);
            aText[i] = bindings::ExtendedText(r.a);
            bText[i] = bindings::ExtendedText(r.b);
        } else {
            // A new character vector is filled with empty strings, which R does not count as
            // missing, so NA has to be stored explicitly.
            mText[i] = NA_STRING;
            nText[i] = NA_STRING;
            aText[i] = NA_STRING;
            bText[i] = NA_STRING;
        }
        json[i] = bindings::CalculationJson(row);
    }
    // This is a plain named list of equally long columns; unlike the frames above, it gets no
    // data.frame class here.
    return Rcpp::List::create(
        Rcpp::Named("m") = m, Rcpp::Named("n") = total, Rcpp::Named("a") = a, Rcpp::Named("b") = b,
        Rcpp::Named("peak1") = peak1, Rcpp::Named("peak2") = peak2, Rcpp::Named("peak3") = peak3,
        Rcpp::Named("outcome") = outcome, Rcpp::Named("note") = note, Rcpp::Named("m_text") = mText,
        Rcpp::Named("n_text") = nText, Rcpp::Named("a_text") = aText, Rcpp::Named("b_text") = bText,
        Rcpp::Named("json") = json);
}

// [[Rcpp::export(.vantrel_session_rows, rng = false)]]
Rcpp::List SessionRows(std::string path) {
    session::Session file;
    try {
        file = bindings::LoadSession(path);
    } catch (const session::SessionFileError& e) {
        // A file that does not read gives a list with the single element error, so the caller must
        // look for that name before using the others. Other exceptions pass through to Rcpp's
        // wrapper, which raises them as R errors.
        return Rcpp::List::create(Rcpp::Named("error") = std::string(e.what()));
    }
    const std::vector<solvetool::SessionRow> rows = bindings::SessionRows(file, true);
    // These vectors have one entry per fitted row. The expert vectors further down have one per
    // expert in the file, so the two groups in the returned list can differ in length.
    Rcpp::List fits(rows.size());
    Rcpp::CharacterVector prior(rows.size()), name(rows.size()), json(rows.size());
    Rcpp::IntegerVector expert(rows.size());
    Rcpp::LogicalVector chosen(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        fits[r] = FitList(rows[r].row);
        prior[r] = bindings::PriorName(rows[r]);
        name[r] = rows[r].name;
        // The expert's number means something only when the row's prior is an expert's. It is then
        // counted from 1, so 0 becomes 1; other rows get NA.
        expert[r] = rows[r].prior == session::PriorChoice::Expert
                        ? static_cast<int>(rows[r].expert + 1)
                        : NA_INTEGER;
        chosen[r] = rows[r].chosen;
        json[r] = bindings::SessionRowJson(rows[r]);
    }
    // The experts come from the session itself, not from the rows, so they are listed in file
    // order whether or not a row refers to them.
    const std::size_t e = file.experts.size();
    Rcpp::CharacterVector expertName(e), notes(e), judgements(e);
    Rcpp::NumericVector weight(e);
    for (std::size_t i = 0; i < e; ++i) {
        expertName[i] = file.experts[i].name;
        notes[i] = file.experts[i].notes;
        judgements[i] = bindings::ExpertText(file.experts[i]);
        weight[i] = file.experts[i].weight;
    }
    return Rcpp::List::create(
        Rcpp::Named("fits") = fits, Rcpp::Named("prior") = prior, Rcpp::Named("name") = name,
        Rcpp::Named("expert") = expert, Rcpp::Named("chosen") = chosen, Rcpp::Named("json") = json,
        Rcpp::Named("notes") = file.notes, Rcpp::Named("expert_name") = expertName,
        Rcpp::Named("expert_notes") = notes, Rcpp::Named("expert_judgements") = judgements,
        Rcpp::Named("expert_weight") = weight);
}
