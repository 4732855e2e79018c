// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Judgements window's Copy as copies: the prior, said by name in
// its first line ("# the prior: Expert 2's fit"), or nothing, with the
// reason, while the fit is stale or missing. Its JSON is the object the
// command-line tool writes for the same judgements.

#include <QString>
#include <optional>
#include <string>

#include "fit/FitFormats.h"
#include "fit/FitResult.h"
#include "fit/Judgement.h"
#include "session/Priors.h"
#include "session/Session.h"

class QMenu;

namespace judgements {

struct CopiedPrior {
    // Empty: nothing to copy, for the reason `why`.
    std::optional<fit::FitResult> fit;
    QString why;
    // What the prior is: the program's words around the name an expert was
    // given, as typed ("Expert 2" + "'s fit"; no name for the pools).
    std::string typedName;
    std::string words;
    // The judgements the fit answers, as the fitter read them; empty for a
    // prior that answers none (the log pool).
    std::optional<fit::JudgementSet> judgements;
};

// What Copy as copies beside the window. With one expert, the fit on
// screen (`shown`, the fit of `set`), nothing while `stale` says why it does
// not answer the judgements as they stand; with several, the session's
// prior from `pooled`, nothing while a newer pool is being made.
CopiedPrior PriorToCopy(const session::Session& session, const std::optional<fit::FitResult>& shown,
                        const fit::JudgementSet& set, const QString& stale,
                        const std::optional<session::PooledSession>& pooled, bool pooling);

// The prior's name as a person reads it: "Expert 2's fit".
std::string PriorLabel(const CopiedPrior& copied);

// The prior in the format, as it goes on the clipboard.
std::string CopiedPriorText(const CopiedPrior& copied, fit::Format format);

// The Copy as menu: what it copies, then one item per format; while there
// is nothing to copy, the reason and the formats disabled.
void FillCopyMenu(QMenu& menu, const CopiedPrior& copied);

}  // namespace judgements
