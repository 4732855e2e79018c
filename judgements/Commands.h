// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Judgements window's undo steps. Every change of the session is one
// command holding the document (and the expert on screen) before and after;
// redo() puts the after state in place, the first time too, and undo() the
// before state. Consecutive edits of one thing (the keystrokes in one cell,
// the steps of one weight, the typing in one notes field) merge into one
// step.

#include <QString>
#include <QUndoCommand>
#include <functional>

#include "session/Document.h"

namespace judgements {

// What the window shows of the document: the document and whose
// judgements are on screen.
struct DocumentState {
    session::Document document;
    int expert = 0;
    bool operator==(const DocumentState&) const = default;
};

// The kinds of edit that merge with the one before of the same kind and
// key.
enum class Merge {
    None = -1,
    Cell = 1,      // key: the editor session, row and column
    Weight,        // key: the expert
    SessionNotes,  // key: 0
    ExpertNotes,   // key: the expert
};

class DocumentCommand : public QUndoCommand {
  public:
    DocumentCommand(std::function<void(const DocumentState&)> apply, DocumentState before,
                    DocumentState after, Merge merge, long long key, const QString& text);

    int id() const override { return static_cast<int>(merge_); }
    bool mergeWith(const QUndoCommand* other) override;
    void redo() override;
    void undo() override;
    // Undone once more, the step leaves the stack instead of waiting to be
    // redone (an edit cancelled with Esc).
    void DropOnUndo() { drop_ = true; }

  private:
    std::function<void(const DocumentState&)> apply_;
    DocumentState before_;
    DocumentState after_;
    Merge merge_;
    long long key_;
    bool drop_ = false;
};

}  // namespace judgements
