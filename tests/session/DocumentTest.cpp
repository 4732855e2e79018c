// SPDX-License-Identifier: GPL-3.0-or-later
// The session document's edits, as a table: each edit on a document before,
// the document it must give, the chosen prior still naming an expert the
// session has, and a snapshot taken before the edit restoring it exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "session/Document.h"

namespace {

using session::ChosenPrior;
using session::Document;
using session::PriorChoice;

// Weight and notes are not parameters, so every expert made here keeps the defaults of
// session::Expert; a case that needs another weight sets it afterwards.
session::Expert MakeExpert(std::string name, std::vector<fit::Judgement> judgements,
                           std::optional<session::BetaShape> picked = std::nullopt) {
    session::Expert e;
    e.name = std::move(name);
    e.judgements = std::move(judgements);
    e.picked = picked;
    return e;
}

// Three experts; B picked the other Beta of its mode family; the prior is C.
session::Session Before() {
    session::Session s;
    s.notes = "notes";
    // The order matters to the whole table, which addresses experts by index: A is 0, B is 1, C is
    // 2. B alone has a pick, so the cases about clearing one edit expert 1.
    s.experts = {
        MakeExpert("A", {fit::QuantileJudgement("25", "0.15"), fit::MedianJudgement("0.2", "2")}),
        MakeExpert("B", {fit::ModeJudgement("0.1"), fit::QuantileJudgement("10", "0.05")},
                   session::BetaShape{1.46007, 5.14062}),
        MakeExpert("C", {fit::MeanJudgement("0.3"), fit::SdJudgement("0.1")}),
    };
    // Choosing the last expert lets an edit at a lower index shift the choice: removing A must
    // turn 2 into 1, and inserting at 0 must turn it into 3.
    s.prior = {PriorChoice::Expert, 2};
    return s;
}

// One row of the table. The edit runs on a Document, while the change makes the same difference by
// hand on a plain session, so the expected result does not come from the code under test.
struct Case {
    std::string name;
    std::function<bool(Document&)> edit;
    // The value the edit must return. When it is false the document must stay equal to Before(),
    // and the change is left empty and not called.
    bool accepted;
    // What the edit does to Before(); nothing for a refused edit.
    std::function<void(session::Session&)> change;
};

const std::vector<Case>& Cases() {
    using S = session::Session;
    static const std::vector<Case> cases = {
        {"add-at-end", [](Document& d) { return d.AddExpert(3, MakeExpert("D", {})); }, true,
         [](S& s) { s.experts.push_back(MakeExpert("D", {})); }},
        {"add-before-the-chosen-expert-moves-the-choice",
         [](Document& d) { return d.AddExpert(0, MakeExpert("D", {})); }, true,
         [](S& s) {
             // C moves from index 2 to 3, and the choice must follow the expert, not stay on the
             // number.
             s.experts.insert(s.experts.begin(), MakeExpert("D", {}));
             s.prior.expert = 3;
         }},
        {"add-past-the-end",
         [](Document& d) { return d.AddExpert(4, MakeExpert("D", {})); },
         false,
         {}},
        {"add-with-weight-0",
         [](Document& d) {
             session::Expert e = MakeExpert("D", {});
             // Index 0 is a valid place, so the weight alone is the reason for refusal.
             e.weight = 0;
             return d.AddExpert(0, e);
         },
         false,
         {}},
        {"remove-the-chosen-expert-chooses-the-closest-beta",
         [](Document& d) { return d.RemoveExpert(2); }, true,
         [](S& s) {
             s.experts.pop_back();
             // With C gone, index 2 names nobody; the choice falls back to the default instead of
             // passing to a neighbour.
             s.prior = ChosenPrior{};
         }},
        {"remove-before-the-chosen-expert", [](Document& d) { return d.RemoveExpert(0); }, true,
         [](S& s) {
             s.experts.erase(s.experts.begin());
             s.prior.expert = 1;
         }},
        {"remove-missing-expert", [](Document& d) { return d.RemoveExpert(3); }, false, {}},
        {"move-the-chosen-expert-up", [](Document& d) { return d.MoveExpert(2, 0); }, true,
         [](S& s) {
             // C goes to the front and A and B each shift down by one. The braced list copies the
             // experts before the assignment replaces the vector it reads from.
             s.experts = {s.experts[2], s.experts[0], s.experts[1]};
             s.prior.expert = 0;
         }},
        {"move-another-past-the-chosen-expert", [](Document& d) { return d.MoveExpert(0, 2); },
         true,
         [](S& s) {
             // The target is the index after the move: A ends at 2, giving B, C, A, and the chosen
             // C slides from 2 to 1.
             s.experts = {s.experts[1], s.experts[2], s.experts[0]};
             s.prior.expert = 1;
         }},
        {"move-to-nowhere", [](Document& d) { return d.MoveExpert(0, 3); }, false, {}},
        {"rename", [](Document& d) { return d.RenameExpert(1, "Ingrid"); }, true,
         [](S& s) { s.experts[1].name = "Ingrid"; }},
        {"set-weight", [](Document& d) { return d.SetWeight(1, 3); }, true,
         [](S& s) { s.experts[1].weight = 3; }},
        {"set-weight-0", [](Document& d) { return d.SetWeight(1, 0); }, false, {}},
        {"set-weight-nan",
         [](Document& d) { return d.SetWeight(1, std::numeric_limits<double>::quiet_NaN()); },
         false,
         {}},
        {"expert-notes", [](Document& d) { return d.SetExpertNotes(0, "n"); }, true,
         [](S& s) { s.experts[0].notes = "n"; }},
        {"session-notes",
         [](Document& d) {
             d.SetNotes("other");
             return true;
         },
         true, [](S& s) { s.notes = "other"; }},
        {"insert-judgement-clears-the-pick",
         [](Document& d) { return d.InsertJudgement(1, 2, fit::QuantileJudgement("90", "0.3")); },
         true,
         [](S& s) {
             // B has two judgements, so inserting at index 2 is appending.
             s.experts[1].judgements.push_back(fit::QuantileJudgement("90", "0.3"));
             s.experts[1].picked.reset();
         }},
        {"change-judgement-clears-the-pick",
         [](Document& d) { return d.ChangeJudgement(1, 1, fit::QuantileJudgement("10", "0.06")); },
         true,
         [](S& s) {
             s.experts[1].judgements[1] = fit::QuantileJudgement("10", "0.06");
             s.experts[1].picked.reset();
         }},
        {"change-to-the-same-judgement-keeps-the-pick",
         [](Document& d) { return d.ChangeJudgement(1, 1, fit::QuantileJudgement("10", "0.05")); },
         true, [](S&) {}},
        {"change-the-digits-written-is-a-change",
         [](Document& d) { return d.ChangeJudgement(1, 1, fit::QuantileJudgement("10", "0.050")); },
         true,
         [](S& s) {
             // 0.050 equals 0.05 as a number but not as text, and that is enough to drop the pick;
             // the case before it repeats the very same text and keeps it.
             s.experts[1].judgements[1] = fit::QuantileJudgement("10", "0.050");
             s.experts[1].picked.reset();
         }},
        {"remove-judgement-clears-the-pick", [](Document& d) { return d.RemoveJudgement(1, 0); },
         true,
         [](S& s) {
             s.experts[1].judgements.erase(s.experts[1].judgements.begin());
             s.experts[1].picked.reset();
         }},
        {"another-experts-judgements-keep-the-pick",
         [](Document& d) { return d.RemoveJudgement(0, 0); }, true,
         [](S& s) { s.experts[0].judgements.erase(s.experts[0].judgements.begin()); }},
        {"remove-missing-judgement",
         [](Document& d) { return d.RemoveJudgement(0, 2); },
         false,
         {}},
        {"pick-alternative",
         [](Document& d) {
             return d.PickAlternative(0, session::BetaShape{2, 3});
         },
         true,
         [](S& s) {
             s.experts[0].picked = session::BetaShape{2, 3};
         }},
        {"pick-the-fitters-answer", [](Document& d) { return d.PickAlternative(1, {}); }, true,
         [](S& s) { s.experts[1].picked.reset(); }},
        {"pick-a-shape-not-above-0",
         [](Document& d) {
             // One parameter that is not above 0 is enough to refuse the shape, here -1 beside a
             // valid 3.
             return d.PickAlternative(0, session::BetaShape{-1, 3});
         },
         false,
         {}},
        {"choose-the-log-pool",
         [](Document& d) {
             return d.ChoosePrior({PriorChoice::LogPool, 0});
         },
         true,
         [](S& s) {
             s.prior = {PriorChoice::LogPool, 0};
         }},
        {"choose-an-expert",
         [](Document& d) {
             return d.ChoosePrior({PriorChoice::Expert, 0});
         },
         true,
         [](S& s) {
             s.prior = {PriorChoice::Expert, 0};
         }},
        {"choose-a-missing-expert",
         [](Document& d) {
             // Three experts have the indices 0 to 2, so 3 is the first that is missing.
             return d.ChoosePrior({PriorChoice::Expert, 3});
         },
         false,
         {}},
    };
    return cases;
}

class DocumentEdit : public testing::TestWithParam<Case> {};

TEST_P(DocumentEdit, GivesTheDocumentAndUndoesExactly) {
    const Case& c = GetParam();
    Document document{Before()};
    ASSERT_EQ(document.Content(), Before());
    // A full copy made before the edit; if it shared state with the document, the edit would show
    // in it and the comparisons at the end would fail.
    const Document snapshot = document;

    EXPECT_EQ(c.edit(document), c.accepted);
    session::Session expected = Before();
    // A refused case has an empty std::function here, and calling it would throw
    // std::bad_function_call.
    if (c.accepted) c.change(expected);
    EXPECT_EQ(document.Content(), expected);

    const ChosenPrior& prior = document.Content().prior;
    if (prior.choice == PriorChoice::Expert) {
        // Checked apart from the expected content, so a table row that itself expects a dangling
        // index fails too.
        EXPECT_LT(prior.expert, document.ExpertCount());
    }
    // Undo: the snapshot taken before the edit, assigned back.
    document = snapshot;
    EXPECT_EQ(document, Document{Before()});
    EXPECT_EQ(document.Content(), Before());
}

INSTANTIATE_TEST_SUITE_P(Table, DocumentEdit, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // GoogleTest accepts only letters, digits and underscores in a
                                 // parameter's name, so set-weight-0 becomes set_weight_0. Names
                                 // must remain distinct after this replacement.
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

// A session read from a file whose chosen expert it does not have (a file
// written by hand) gets the default choice.
TEST(Document, RepairsAChoiceOfAMissingExpert) {
    session::Session s = Before();
    // Index 7 is past the three experts; the Document constructor must take the session and
    // replace the choice.
    s.prior = {PriorChoice::Expert, 7};
    EXPECT_EQ(Document{s}.Content().prior, ChosenPrior{});
}

}  // namespace
