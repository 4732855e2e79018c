// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/SessionFiles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QUndoStack>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "report/Report.h"
#include "session/SessionFile.h"

namespace judgements {
namespace {

// Ties the session in the window to a file on disk and to the reports made from it. The undo
// stack's clean mark is the one measure of unsaved work: saving sets it, opening clears the stack,
// and the title and the question before opening read it. Sessions are fetched with content_ and
// handed back with show_; opening loads the file, shows it, then lets Opened take what the window
// holds as the saved state. A failed load or save ends in ShowError with the file name and saved
// state unchanged. Reports are written from a copy on another thread.
const QString kRecentKey = QStringLiteral("judgements/recentSessions");
constexpr int kRecentCount = 8;
const QString kAppTitle = QStringLiteral("Judgements \u2014 Vantrel");

}  // namespace

// The window is the parent and so owns this object; the undo stack is only referred to and must
// outlive its use here. No title is set yet: that waits for Opened, UpdateTitle or a change of the
// clean mark.
SessionFiles::SessionFiles(QWidget& window, QUndoStack& undo,
                           std::function<session::Session()> content,
                           std::function<void(const session::Session&)> show,
                           std::function<QString(FileAsk)> ask)
    : QObject(&window),
      window_(window),
      undo_(undo),
      content_(std::move(content)),
      show_(std::move(show)),
      ask_(std::move(ask)) {
    connect(&undo_, &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
}

QString SessionFiles::FileDialog(FileAsk ask) {
    const QString sessions = QStringLiteral("Vantrel sessions (*.vantrel)");
    switch (ask) {
        case FileAsk::Open:
            return QFileDialog::getOpenFileName(&window_, QStringLiteral("Open session"),
                                                QFileInfo(fileName_).path(), sessions);
        case FileAsk::SaveAs:
            return QFileDialog::getSaveFileName(&window_, QStringLiteral("Save session"), fileName_,
                                                sessions);
        case FileAsk::Report:
            // The suggestion lies beside the session with only the last suffix replaced:
            // /data/trial.v2.vantrel gives /data/trial.v2.html. A session without a file suggests
            // nothing.
            return QFileDialog::getSaveFileName(
                &window_, QStringLiteral("Export report"),
                fileName_.isEmpty()
                    ? QString()
                    : QFileInfo(fileName_).path() + QLatin1Char('/') +
                          QFileInfo(fileName_).completeBaseName() + QStringLiteral(".html"),
                QStringLiteral("HTML report (*.html);;PDF report (*.pdf)"));
    }
    // Reached only by a value outside the enumerators; it reads as a cancelled dialog.
    return QString();
}

// Call this after the window shows the session, since saved_ is taken from the window and not from
// the file.
void SessionFiles::Opened(const QString& file) {
    saved_ = content_();
    fileName_ = file;
    // Clearing a stack that was not clean emits cleanChanged, which rebuilds the title, so
    // fileName_ is already the new one here.
    undo_.clear();
    if (!file.isEmpty()) NoteRecent(file);
    UpdateTitle();
}

void SessionFiles::UpdateTitle() {
    const bool modified = !undo_.isClean();
    if (fileName_.isEmpty()) {
        // "[*]" only once there is something to mark.
        window_.setWindowTitle(modified ? QStringLiteral("Judgements[*] \u2014 Vantrel")
                                        : kAppTitle);
    } else {
        window_.setWindowTitle(QFileInfo(fileName_).fileName() + QStringLiteral("[*] \u2014 ") +
                               kAppTitle);
    }
    // The title comes first because Qt shows the modified mark at the "[*]" in it, and warns when
    // a modified window's title has none.
    window_.setWindowModified(modified);
}

void SessionFiles::ShowError(const QString& message) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, kAppTitle, message, QMessageBox::Close, &window_);
    box->setObjectName(QStringLiteral("errorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // open() returns at once, so callers go on while the message is up; the box deletes itself
    // when closed.
    box->open();
}

bool SessionFiles::Save() {
    if (fileName_.isEmpty()) return SaveAs();
    return SaveTo(fileName_);
}

bool SessionFiles::SaveAs() {
    QString path = ask_(FileAsk::SaveAs);
    if (path.isEmpty()) return false;
    // Any suffix counts, not just the session's own: "trial" gets kFileSuffix appended, while
    // "trial.txt" is written under that name.
    if (QFileInfo(path).suffix().isEmpty())
        path += QString::fromUtf8(session::kFileSuffix.data(),
                                  static_cast<qsizetype>(session::kFileSuffix.size()));
    return SaveTo(path);
}

bool SessionFiles::SaveTo(const QString& path) {
    // One copy is both written and kept as saved_, so the two cannot differ.
    const session::Session content = content_();
    try {
        session::SaveSession(content, path.toStdString());
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    saved_ = content;
    fileName_ = path;
    // Reached only once the file is written, so a failed save leaves the work marked as unsaved.
    // UpdateTitle is still called below because setClean emits nothing on a stack already clean,
    // as when "Save as" only changes the name.
    undo_.setClean();
    NoteRecent(path);
    UpdateTitle();
    return true;
}

void SessionFiles::Open() {
    // Discarded goes on like Saved, but nothing is dropped yet: the session shown stays if the
    // file dialog is cancelled or the load fails.
    if (AskAboutUnsavedWork(QStringLiteral("opening another session")) == UnsavedWork::Kept) return;
    const QString path = ask_(FileAsk::Open);
    if (!path.isEmpty()) OpenFile(path);
}

// Doesn't ask about unsaved work; callers do that first. The file is read whole into a local
// session before the window is touched.
bool SessionFiles::OpenFile(const QString& path) {
    session::Session read;
    try {
        read = session::LoadSession(path.toStdString());
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    show_(read);
    Opened(path);
    return true;
}

UnsavedWork SessionFiles::AskAboutUnsavedWork(const QString& doing) {
    if (undo_.isClean()) return UnsavedWork::Saved;
    QMessageBox box(
        QMessageBox::Question, kAppTitle,
        (fileName_.isEmpty() ? QStringLiteral("The session has changes that are not saved.")
                             : QStringLiteral("%1 has changes that are not saved.")
                                   .arg(QFileInfo(fileName_).fileName())) +
            QStringLiteral(" Save them before %1?").arg(doing),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &window_);
    box.setObjectName(QStringLiteral("unsavedBox"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
        case QMessageBox::Save:
            // A save that fails, or whose file dialog is cancelled, counts as Kept, so the caller
            // stops instead of losing the work.
            return Save() ? UnsavedWork::Saved : UnsavedWork::Kept;
        case QMessageBox::Discard:
            return UnsavedWork::Discarded;
        default:
            return UnsavedWork::Kept;
    }
}

QStringList SessionFiles::RecentFiles() {
    QSettings settings;
    // A list already under the present key wins, even an empty one, so the older list is copied at
    // most once.
    if (!settings.contains(kRecentKey)) {
        // Kept where Qt put the settings of a program without an
        // organization's name, before they moved under the program's own.
        const QSettings before(QStringLiteral("Unknown Organization"), QStringLiteral("vantrel"));
        if (before.contains(kRecentKey)) settings.setValue(kRecentKey, before.value(kRecentKey));
    }
    return settings.value(kRecentKey).toStringList();
}

void SessionFiles::NoteRecent(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = RecentFiles();
    // Absolute paths make one file one entry however it was named. With eight entries, reopening
    // the third moves it to the front and keeps eight; a new file makes nine and the last is
    // dropped.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentCount) recent.removeLast();
    QSettings().setValue(kRecentKey, recent);
}

void SessionFiles::FillRecentMenu(QMenu& menu) {
    menu.clear();
    const QStringList recent = RecentFiles();
    if (recent.isEmpty()) menu.addAction(QStringLiteral("(none yet)"))->setEnabled(false);
    for (const QString& path : recent) {
        menu.addAction(path, this, [this, path] {
            // Checked before the question about unsaved work, so nobody is asked to save for a
            // file that can't be opened.
            if (!QFileInfo::exists(path)) {
                // Read again at the click, as the list may have changed since the menu was filled.
                QStringList left = RecentFiles();
                left.removeAll(path);
                QSettings().setValue(kRecentKey, left);
                ShowError(path +
                          QStringLiteral(": the file is no longer there; it is taken off the "
                                         "recent list."));
                return;
            }
            if (AskAboutUnsavedWork(QStringLiteral("opening another session")) != UnsavedWork::Kept)
                OpenFile(path);
        });
    }
}

void SessionFiles::ExportReport() {
    // One export at a time; the flag is set only after a usable path is chosen and falls when the
    // watcher finishes.
    if (exporting_) return;
    const QString path = ask_(FileAsk::Report);
    if (path.isEmpty()) return;
    if (!report::ReportKindFor(path)) {
        ShowError(path +
                  QStringLiteral(": a report is written as HTML or PDF; the file name must end "
                                 "in .html or .pdf"));
        return;
    }
    exporting_ = true;
    const session::Session session = content_();
    const QString name = fileName_.isEmpty() ? QString() : QFileInfo(fileName_).fileName();
    auto* watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture so that even a very quick export is noticed. With this object as
    // context the handler runs on its thread, where a message box may be opened; deleteLater is
    // used because the watcher is still emitting.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        exporting_ = false;
        if (const QString error = watcher->result(); !error.isEmpty()) ShowError(error);
    });
    // The task owns copies of the session, name and path, so editing can go on meanwhile, and
    // source.session points at the task's own copy. Errors travel back as text, with an empty
    // string meaning success.
    watcher->setFuture(QtConcurrent::run([session, name, path] {
        report::ReportSource source;
        source.session = &session;
        source.sessionName = name;
        try {
            report::WriteReport(source, path);
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    }));
}

}  // namespace judgements
