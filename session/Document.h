// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session being edited: a Session that only changes through edits that
// keep it whole. The chosen prior never names an expert the session does not
// have (removing the chosen expert makes the prior the Beta closest to the
// linear pool again; moving experts moves the choice with its expert), an
// expert's picked Beta is cleared the moment that expert's judgements
// change, and weights stay above 0.
//
// A value: copying it is a snapshot, and assigning the snapshot back
// restores the document exactly, which is all an undo step needs. No Qt.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "session/Session.h"

namespace session {

class Document {
  public:
    Document() = default;
    // The session as read from a file or made in code. A chosen expert the
    // session does not have becomes the default choice, and so does the
    // choice of an expert when there is none.
    explicit Document(Session session);

    const Session& Content() const { return session_; }
    std::size_t ExpertCount() const { return session_.experts.size(); }
    // The expert at `index`, which must be below ExpertCount().
    const Expert& ExpertAt(std::size_t index) const { return session_.experts.at(index); }

    // Every edit returns false, and leaves the document exactly as it was,
    // when its arguments do not fit it: an index out of range, a weight that
    // is not a finite number above 0, a picked Beta with a shape that is not.

    // Inserts `expert` at `at` (0 to ExpertCount()).
    bool AddExpert(std::size_t at, Expert expert);
    bool RemoveExpert(std::size_t index);
    // Moves the expert at `from` to the place `to` (both below ExpertCount()).
    bool MoveExpert(std::size_t from, std::size_t to);
    bool RenameExpert(std::size_t index, std::string name);
    bool SetWeight(std::size_t index, double weight);
    bool SetExpertNotes(std::size_t index, std::string notes);
    void SetNotes(std::string notes);

    // The expert's judgements. Any change clears the expert's pick; setting
    // what is there already is no change.
    bool InsertJudgement(std::size_t expert, std::size_t at, Judgement judgement);
    bool ChangeJudgement(std::size_t expert, std::size_t at, Judgement judgement);
    bool RemoveJudgement(std::size_t expert, std::size_t at);
    bool SetJudgements(std::size_t expert, std::vector<Judgement> judgements);

    // The Beta the expert picked among the alternatives of its fit; empty
    // for the fitter's own answer.
    bool PickAlternative(std::size_t expert, std::optional<BetaShape> picked);

    // Which prior the session hands on; an expert choice must name one the
    // session has.
    bool ChoosePrior(ChosenPrior prior);

    bool operator==(const Document&) const = default;

  private:
    Session session_;
};

}  // namespace session
