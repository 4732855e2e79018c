// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Document.h"

#include <cmath>
#include <utility>

namespace session {
namespace {

// The finiteness test turns away NaN and both infinities, the comparison zero and negatives.
// Weights and both shapes of a picked Beta go through it before they are stored by an edit.
bool Positive(double v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

Document::Document(Session session) : session_(std::move(session)) {
    // With no experts the size is 0, so even index 0 fails this test and the choice falls back to
    // the default.
    if (session_.prior.choice == PriorChoice::Expert &&
        session_.prior.expert >= session_.experts.size()) {
        session_.prior = ChosenPrior{};
    }
}

bool Document::AddExpert(std::size_t at, Expert expert) {
    if (at > session_.experts.size() || !Positive(expert.weight)) return false;
    session_.experts.insert(session_.experts.begin() + static_cast<std::ptrdiff_t>(at),
                            std::move(expert));
    ChosenPrior& prior = session_.prior;
    // An insertion at or before the chosen place pushes that expert one up. With expert 1 chosen,
    // inserting at 1 makes the choice 2, while inserting at 2 leaves it at 1.
    if (prior.choice == PriorChoice::Expert && prior.expert >= at) ++prior.expert;
    return true;
}

bool Document::RemoveExpert(std::size_t index) {
    if (index >= session_.experts.size()) return false;
    session_.experts.erase(session_.experts.begin() + static_cast<std::ptrdiff_t>(index));
    ChosenPrior& prior = session_.prior;
    if (prior.choice == PriorChoice::Expert) {
        // The choice is compared by its index from before the erase. With expert 2 chosen,
        // removing 0 makes it 1, and removing 2 itself resets it.
        if (prior.expert == index) {
            prior = ChosenPrior{};
        } else if (prior.expert > index) {
            --prior.expert;
        }
    }
    return true;
}

bool Document::MoveExpert(std::size_t from, std::size_t to) {
    auto& experts = session_.experts;
    if (from >= experts.size() || to >= experts.size()) return false;
    Expert moved = std::move(experts[from]);
    experts.erase(experts.begin() + static_cast<std::ptrdiff_t>(from));
    // The list is one shorter here, so the largest allowed `to` equals its size and inserts at the
    // end. `to` is thus the expert's final place, with no correction for the erase.
    experts.insert(experts.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    ChosenPrior& prior = session_.prior;
    if (prior.choice == PriorChoice::Expert) {
        // Only the experts between the two places shift, each by one towards the gap. With expert
        // 1 chosen, moving 0 to 2 makes the choice 0, and moving 2 to 0 makes it 2. When `from`
        // equals `to`, the index stays the same.
        if (prior.expert == from) {
            prior.expert = to;
        } else if (from < prior.expert && prior.expert <= to) {
            --prior.expert;
        } else if (to <= prior.expert && prior.expert < from) {
            ++prior.expert;
        }
    }
    return true;
}

bool Document::RenameExpert(std::size_t index, std::string name) {
    if (index >= session_.experts.size()) return false;
    session_.experts[index].name = std::move(name);
    return true;
}

bool Document::SetWeight(std::size_t index, double weight) {
    if (index >= session_.experts.size() || !Positive(weight)) return false;
    session_.experts[index].weight = weight;
    return true;
}

bool Document::SetExpertNotes(std::size_t index, std::string notes) {
    if (index >= session_.experts.size()) return false;
    session_.experts[index].notes = std::move(notes);
    return true;
}

void Document::SetNotes(std::string notes) {
    session_.notes = std::move(notes);
}

bool Document::InsertJudgement(std::size_t expert, std::size_t at, Judgement judgement) {
    if (expert >= session_.experts.size()) return false;
    // The edit works on a copy because SetJudgements compares the new list with the stored one.
    // Changed in place, the two would be equal and the old pick would survive.
    std::vector<Judgement> judgements = session_.experts[expert].judgements;
    if (at > judgements.size()) return false;
    judgements.insert(judgements.begin() + static_cast<std::ptrdiff_t>(at), std::move(judgement));
    return SetJudgements(expert, std::move(judgements));
}

bool Document::ChangeJudgement(std::size_t expert, std::size_t at, Judgement judgement) {
    if (expert >= session_.experts.size()) return false;
    std::vector<Judgement> judgements = session_.experts[expert].judgements;
    if (at >= judgements.size()) return false;
    // Replacing a judgement with an equal one leaves the lists equal, so the pick stays.
    judgements[at] = std::move(judgement);
    return SetJudgements(expert, std::move(judgements));
}

bool Document::RemoveJudgement(std::size_t expert, std::size_t at) {
    if (expert >= session_.experts.size()) return false;
    std::vector<Judgement> judgements = session_.experts[expert].judgements;
    if (at >= judgements.size()) return false;
    judgements.erase(judgements.begin() + static_cast<std::ptrdiff_t>(at));
    return SetJudgements(expert, std::move(judgements));
}

bool Document::SetJudgements(std::size_t expert, std::vector<Judgement> judgements) {
    if (expert >= session_.experts.size()) return false;
    Expert& e = session_.experts[expert];
    // This must come before the move, which overwrites the old list.
    if (e.judgements == judgements) return true;
    e.judgements = std::move(judgements);
    e.picked.reset();
    return true;
}

bool Document::PickAlternative(std::size_t expert, std::optional<BetaShape> picked) {
    if (expert >= session_.experts.size()) return false;
    // An empty `picked` skips the shape test and clears the stored pick.
    if (picked && !(Positive(picked->a) && Positive(picked->b))) return false;
    session_.experts[expert].picked = picked;
    return true;
}

bool Document::ChoosePrior(ChosenPrior prior) {
    if (prior.choice == PriorChoice::Expert) {
        if (prior.expert >= session_.experts.size()) return false;
    } else {
        // The index means nothing for the other choices, so it is zeroed to keep a leftover value
        // from making two equal choices differ.
        prior.expert = 0;
    }
    session_.prior = prior;
    return true;
}

}  // namespace session
