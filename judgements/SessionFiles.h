// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Judgements window's session file: opening and saving it, the recent
// files, the question before unsaved work is lost, exporting the report and
// the window's title with its modified mark. The session itself is the
// window's document; this part reads it to write it, and hands a session
// read from a file to the window to show.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "session/Session.h"

class QMenu;
class QUndoStack;
class QWidget;

namespace judgements {

// What the window asks a file name for.
enum class FileAsk { Open, SaveAs, Report };

// The answer to the question about unsaved work.
enum class UnsavedWork {
    Saved,      // there was none, or it was saved
    Discarded,  // the person chose to lose it
    Kept,       // the person cancelled, or the save failed: stop
};

class SessionFiles : public QObject {
  public:
    // content: the session as it stands; show: puts a session read from a
    // file in the window, as a new document; ask: a file name for the
    // purpose, empty when the person cancels (FileDialog unless replaced).
    SessionFiles(QWidget& window, QUndoStack& undo, std::function<session::Session()> content,
                 std::function<void(const session::Session&)> show,
                 std::function<QString(FileAsk)> ask);

    // The file the session was read from or last saved to; empty before.
    const QString& FileName() const { return fileName_; }
    // The session as it was opened or last saved: what Discard goes back
    // to.
    const session::Session& Saved() const { return saved_; }
    // The window shows the session as read from `file` (empty: never
    // saved): it is the one saved, with nothing to undo.
    void Opened(const QString& file);

    bool Save();
    bool SaveAs();
    bool SaveTo(const QString& path);
    void Open();
    bool OpenFile(const QString& path);
    // Asks a file name and writes the report there, off the GUI thread.
    void ExportReport();
    bool Exporting() const { return exporting_; }

    // Asks, when there is unsaved work, whether to save it before `doing`.
    UnsavedWork AskAboutUnsavedWork(const QString& doing);

    // The session files opened or saved lately, the latest first.
    static QStringList RecentFiles();
    void FillRecentMenu(QMenu& menu);

    void UpdateTitle();
    void ShowError(const QString& message);

    // A file dialog for the purpose; empty when the person cancels.
    QString FileDialog(FileAsk ask);

  private:
    void NoteRecent(const QString& path);

    QWidget& window_;
    QUndoStack& undo_;
    std::function<session::Session()> content_;
    std::function<void(const session::Session&)> show_;
    std::function<QString(FileAsk)> ask_;
    QString fileName_;
    session::Session saved_;
    bool exporting_ = false;
};

}  // namespace judgements
