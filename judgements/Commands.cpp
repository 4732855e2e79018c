// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/Commands.h"

#include <utility>

namespace judgements {

DocumentCommand::DocumentCommand(std::function<void(const DocumentState&)> apply,
                                 DocumentState before, DocumentState after, Merge merge,
                                 long long key, const QString& text)
    : QUndoCommand(text),
      apply_(std::move(apply)),
      before_(std::move(before)),
      after_(std::move(after)),
      merge_(merge),
      key_(key) {}

bool DocumentCommand::mergeWith(const QUndoCommand* other) {
    const auto* command = dynamic_cast<const DocumentCommand*>(other);
    if (command == nullptr || merge_ == Merge::None || command->merge_ != merge_ ||
        command->key_ != key_)
        return false;
    after_ = command->after_;
    // Typing back to where the step began leaves nothing to undo.
    if (after_.document == before_.document) setObsolete(true);
    return true;
}

void DocumentCommand::redo() {
    apply_(after_);
}

void DocumentCommand::undo() {
    apply_(before_);
    // The stack deletes a step made obsolete by its own undo.
    if (drop_) setObsolete(true);
}

}  // namespace judgements
