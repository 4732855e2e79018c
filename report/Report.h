// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The elicitation report: what a reader needs to follow where the prior came
// from without the program. The date, the program and the session's notes;
// for each expert the judgements as stated, the fit, its verdict with every
// miss, its sensitivity and its plot; the pool with the experts' densities
// overlaid, the linear pool's quantiles, the closest Beta, the log pool and
// which one is the prior; the prior in the model-code formats.
//
// One self-contained HTML file (the plots inline as SVG) or a PDF (Qt's PDF
// writer laying out a text document), chosen by the file's suffix.

#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/Errors.h"
#include "session/Session.h"

namespace report {

enum class ReportKind { Html, Pdf };

// The kind the file's suffix asks for: ".html" or ".htm" HTML, ".pdf" PDF,
// in any case; nullopt for any other name.
std::optional<ReportKind> ReportKindFor(const QString& path);

// A report that could not be written. what() is the whole message for the
// user, naming the file: "<path>: <what is wrong>".
class ReportError : public platform::RuntimeError {
  public:
    using platform::RuntimeError::RuntimeError;
};

struct ReportSource {
    const session::Session* session = nullptr;
    // The session's file name for the heading ("three-experts.vantrel");
    // empty for a session never saved.
    QString sessionName;
    // The moment the report gives as its date.
    QDateTime written = QDateTime::currentDateTime();
};

// The report as an HTML document: one file, styles and plots inline.
QByteArray ReportHtml(const ReportSource& source);

// Writes the report to `path`, HTML or PDF by its suffix. The document goes
// to a temporary file beside `path`, is flushed to the disk and renamed over
// it, so an old file stays whole when anything fails. Throws ReportError for
// a suffix that is neither, and with the system's reason when the file
// cannot be written ("<path>: cannot write the report: Permission denied").
void WriteReport(const ReportSource& source, const QString& path);

}  // namespace report
