// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/PriorCopy.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <vector>

#include "fit/CommentText.h"
#include "plot/CopyAsMenu.h"

namespace judgements {

// Picks the prior that Copy as offers and writes it out in each format. PriorToCopy settles on
// either a fit or a reason why there is none, and the other functions work from that one
// CopiedPrior, so the menu's notice and the copied text name the same prior. An empty `fit` is the
// sign that there is nothing to copy. With fewer than two experts the fit on screen is used and
// the pool is not looked at.
CopiedPrior PriorToCopy(const session::Session& session, const std::optional<fit::FitResult>& shown,
                        const fit::JudgementSet& set, const QString& stale,
                        const std::optional<session::PooledSession>& pooled, bool pooling) {
    CopiedPrior copied;
    if (session.experts.size() < 2) {
        copied.typedName = session.experts.empty() ? std::string() : session.experts[0].name;
        copied.words = "'s fit";
        if (!shown) {
            copied.why = QStringLiteral("no fit yet");
        } else if (!stale.isEmpty()) {
            copied.why = stale;
        } else {
            copied.fit = shown;
            copied.judgements = set;
        }
        return copied;
    }
    const session::PriorChoice choice = session.prior.choice;
    const QString name = QString::fromStdString(session::PriorName(session));
    if (choice == session::PriorChoice::Expert) {
        // The index is used unchecked: the session must keep prior.expert below its number of
        // experts.
        copied.typedName = session.experts[session.prior.expert].name;
        copied.words = "'s fit";
    } else {
        copied.words = name.toStdString();
    }
    // A pool that has arrived may answer older judgements, so it is held back while a newer one is
    // made.
    if (pooling || !pooled) {
        copied.why = QStringLiteral("the pool of the session as it stands is still being made");
        return copied;
    }
    copied.fit = session::ChosenFit(session, *pooled);
    // Even a finished pool can lack the chosen fit, so this is tested before any judgements are
    // attached.
    if (!copied.fit) {
        copied.why = name + QStringLiteral(" has no fit");
    } else if (choice == session::PriorChoice::LinearBeta && pooled->linear) {
        copied.judgements = session::ClosestBetaJudgements(*pooled->linear);
    } else if (choice == session::PriorChoice::Expert) {
        copied.judgements = session::ExpertSet(session.experts[session.prior.expert]);
    }
    return copied;
}

std::string PriorLabel(const CopiedPrior& copied) {
    return copied.typedName + copied.words;
}

std::string CopiedPriorText(const CopiedPrior& copied, fit::Format format) {
    if (!copied.fit) return {};
    const fit::FitResult& result = *copied.fit;
    if (format == fit::Format::Json) {
        // JSON gets no line with the prior's name; without judgements the fit is written alone.
        return copied.judgements ? fit::FormatJudgementSetJson(*copied.judgements, result)
                                 : fit::FormatFit(result, format);
    }
    std::string first;
    if (format == fit::Format::Text) {
        first = "prior: " + fit::EscapeControls(PriorLabel(copied), fit::InvalidUtf8::Escape);
    } else {
        // The name was typed: in a comment it stays comment text.
        std::string note = "the prior: ";
        std::vector<fit::Echo> echoes;
        // Only the typed name goes in as an echo; the program's own words are appended as they
        // are.
        fit::AppendEcho(note, echoes, copied.typedName);
        note += copied.words;
        for (const fit::FormatInfo& info : fit::Formats())
            if (info.format == format) first = std::string(info.commentMark) + " ";
        first += fit::CommentNote(note, echoes);
    }
    return first + "\n" + plot::CopiedText(result, format);
}

void FillCopyMenu(QMenu& menu, const CopiedPrior& copied) {
    if (!copied.fit) {
        QAction* notice = menu.addAction(QStringLiteral("Nothing to copy: ") + copied.why);
        notice->setObjectName(QStringLiteral("copyNotice"));
        notice->setEnabled(false);
        menu.addSeparator();
        plot::AddFormatItems(menu, std::nullopt);
        return;
    }
    QAction* what =
        menu.addAction(QStringLiteral("Copies ") + QString::fromStdString(PriorLabel(copied)));
    what->setObjectName(QStringLiteral("copyNotice"));
    what->setEnabled(false);
    menu.addSeparator();
    for (const fit::FormatInfo& info : fit::Formats()) {
        // Built from pointer and length, which needs no terminating null.
        QAction* action = menu.addAction(
            QString::fromUtf8(info.label.data(), static_cast<qsizetype>(info.label.size())));
        action->setData(
            QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
        // The text is made now and held by value, so the action does not depend on `copied`, which
        // may be gone when it is triggered.
        QObject::connect(action, &QAction::triggered, action,
                         [text = CopiedPriorText(copied, info.format)] {
                             QGuiApplication::clipboard()->setText(QString::fromStdString(text));
                         });
    }
}

}  // namespace judgements
