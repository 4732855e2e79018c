// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the worked example session, as HTML and as PDF: the HTML is
// well-formed and every plot in it loads and is drawn; the PDF's pages
// render and its text holds every expert's name, a and b as the fitter
// gives them. Reports of sessions that lack a fit or an expert still write
// and say so; a file that cannot be written leaves what was there.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>
#include <string>

#include "fit/FitFormats.h"
#include "platform/NumberText.h"
#include "platform/Version.h"
#include "report/Report.h"
#include "session/Priors.h"
#include "session/SessionFile.h"

namespace {

session::Session Example() {
    return session::LoadSession(VANTREL_EXAMPLE_SESSION);
}

// a and b as the report prints them: six significant digits, a point.
std::string Shape(long double v) {
    return platform::FormatGeneral(static_cast<double>(v), 6, '.');
}

QString HtmlText(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString Html(const session::Session& s) {
    report::ReportSource source;
    source.session = &s;
    source.sessionName = QStringLiteral("example.vantrel");
    return QString::fromUtf8(report::ReportHtml(source));
}

QStringList Svgs(const QString& html) {
    QStringList svgs;
    const QRegularExpression svg(QStringLiteral("<svg.*?</svg>"),
                                 QRegularExpression::DotMatchesEverythingOption);
    for (auto it = svg.globalMatch(html); it.hasNext();) svgs << it.next().captured();
    return svgs;
}

// Pixels of a colour (not white, black or grey): the curves, marks and
// shading, which an empty plot lacks.
int ColouredPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int hi = std::max({c.red(), c.green(), c.blue()});
            const int lo = std::min({c.red(), c.green(), c.blue()});
            if (hi - lo > 60) ++count;
        }
    }
    return count;
}

struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun RunTool(const std::string& command) {
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool HaveTool(const char* name) {
    return RunTool(std::string("command -v ") + name + " >/dev/null 2>&1").status == 0;
}

void Write(const session::Session& s, const QString& path) {
    report::ReportSource source;
    source.session = &s;
    report::WriteReport(source, path);
}

TEST(ReportHtml, ExampleIsWellFormedAndEveryPlotLoadsAndIsDrawn) {
    const session::Session s = Example();
    const QString html = Html(s);
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();

    // One plot per expert and the pool's.
    const QStringList svgs = Svgs(html);
    ASSERT_EQ(svgs.size(), static_cast<qsizetype>(s.experts.size() + 1));
    for (qsizetype i = 0; i < svgs.size(); ++i) {
        QSvgRenderer renderer(svgs[i].toUtf8());
        ASSERT_TRUE(renderer.isValid()) << "plot " << i + 1;
        QImage image(renderer.defaultSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        EXPECT_GT(ColouredPixels(image), 2000) << "plot " << i + 1 << " is nearly empty";
        if (const QByteArray dir = qgetenv("VANTREL_REPORT_PICTURES"); !dir.isEmpty()) {
            image.save(QString::fromUtf8(dir) + QStringLiteral("/plot%1.png").arg(i + 1));
        }
    }
}

TEST(ReportHtml, HoldsWhatTheSessionSaysAndWhatTheFitterGives) {
    const session::Session s = Example();
    const QString html = Html(s);
    const session::PooledSession pooled = session::PoolSession(s);
    EXPECT_TRUE(html.contains(HtmlText(platform::kVersionLine)));
    EXPECT_TRUE(html.contains(HtmlText(s.notes.substr(0, s.notes.find('\n')))));
    for (std::size_t e = 0; e < s.experts.size(); ++e) {
        const fit::FitResult& r = pooled.experts[e];
        SCOPED_TRACE(s.experts[e].name);
        EXPECT_TRUE(html.contains(HtmlText(s.experts[e].name)));
        EXPECT_TRUE(html.contains(HtmlText(r.note)));
        EXPECT_TRUE(html.contains(QString::fromStdString(Shape(r.a))));
        EXPECT_TRUE(html.contains(QString::fromStdString(Shape(r.b))));
        EXPECT_TRUE(html.contains(HtmlText(r.method)));
        for (const session::Judgement& j : s.experts[e].judgements) {
            EXPECT_TRUE(html.contains(HtmlText(session::GrammarText(j))));
        }
    }
    for (double q : pooled.quantiles) {
        EXPECT_TRUE(html.contains(QString::fromStdString(platform::FormatGeneral(q, 6, '.'))));
    }
    // The chosen prior (the example chooses the closest Beta) in model code.
    ASSERT_TRUE(pooled.closestBeta);
    EXPECT_TRUE(
        html.contains(HtmlText(fit::FormatFit(*pooled.closestBeta, fit::Format::Jags)).trimmed()));
    ASSERT_TRUE(pooled.logPool);
    EXPECT_TRUE(html.contains(QString::fromStdString(Shape(pooled.logPool->a))));
}

TEST(ReportPdf, ExampleRendersAndItsTextHoldsEveryExpertsShape) {
    if (!HaveTool("pdftotext") || !HaveTool("pdftoppm")) {
        GTEST_SKIP() << "pdftotext and pdftoppm are not installed (Debian package poppler-utils)";
    }
    const session::Session s = Example();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    Write(s, pdf);

    const ToolRun pages = RunTool("pdftoppm -r 40 -png '" + pdf.toStdString() + "' '" +
                                  dir.filePath(QStringLiteral("page")).toStdString() + "'");
    ASSERT_EQ(pages.status, 0);
    const QStringList pngs =
        QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    ASSERT_GE(pngs.size(), 2);
    int coloured = 0;
    for (const QString& png : pngs) coloured += ColouredPixels(QImage(dir.filePath(png)));
    // The four plots at 40 dots per inch.
    EXPECT_GT(coloured, 4 * 300);

    const ToolRun text = RunTool("pdftotext -enc UTF-8 '" + pdf.toStdString() + "' -");
    ASSERT_EQ(text.status, 0);
    const session::PooledSession pooled = session::PoolSession(s);
    for (std::size_t e = 0; e < s.experts.size(); ++e) {
        SCOPED_TRACE(s.experts[e].name);
        EXPECT_NE(text.output.find(s.experts[e].name), std::string::npos);
        EXPECT_NE(text.output.find(Shape(pooled.experts[e].a)), std::string::npos);
        EXPECT_NE(text.output.find(Shape(pooled.experts[e].b)), std::string::npos);
    }
}

// Sessions without something to report: every part says what is missing.
TEST(ReportHtml, SessionsWithoutAFitOrAnExpertStillReport) {
    struct Case {
        const char* name;
        session::Session session;
        int plots;
        const char* says;
    };
    session::Session unfitted = Example();
    // A mode alone has no fitting method.
    unfitted.experts[1].judgements = {session::Mode("0.2")};
    session::Session chooserOfUnfitted = unfitted;
    chooserOfUnfitted.prior = {session::PriorChoice::Expert, 1};
    const Case cases[] = {
        {"an expert without a fit", unfitted, 3, "Experts without a fit are left out."},
        {"the chosen expert has no fit", chooserOfUnfitted, 3, "which has no fit"},
        {"no experts", session::Session{}, 0, "No pool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString html = Html(c.session);
        EXPECT_EQ(Svgs(html).size(), c.plots);
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.says)));
        if (!c.session.experts.empty()) {
            const fit::FitResult r = session::FitExpert(c.session.experts[1]);
            ASSERT_EQ(r.outcome, fit::Outcome::Error);
            EXPECT_TRUE(html.contains(HtmlText(r.note)));
        }
    }
}

TEST(ReportFile, TheSuffixChoosesTheKindAndAnyOtherIsRefused) {
    struct Case {
        const char* name;
        std::optional<report::ReportKind> kind;
    };
    const Case cases[] = {
        {"r.html", report::ReportKind::Html},
        {"r.HTM", report::ReportKind::Html},
        {"r.Pdf", report::ReportKind::Pdf},
        {"r.txt", std::nullopt},
        {"report", std::nullopt},
        {"r.pdf.bak", std::nullopt},
    };
    const session::Session s = Example();
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        EXPECT_EQ(report::ReportKindFor(path), c.kind);
        if (c.kind) continue;
        try {
            Write(s, path);
            ADD_FAILURE() << "written";
        } catch (const report::ReportError& error) {
            EXPECT_NE(std::string(error.what()).find(path.toStdString()), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(".html or .pdf"), std::string::npos);
        }
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(ReportFile, AFileThatCannotBeWrittenGivesTheSystemsReasonAndLeavesTheOldOne) {
    const session::Session s = Example();
    QTemporaryDir dir;
    // A folder that is a file (ENOTDIR even for root), and a folder whose
    // files cannot be made (skipped for root, who may write anywhere).
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const QString inside = notAFolder + QStringLiteral("/r.html");
    try {
        Write(s, inside);
        ADD_FAILURE() << "written";
    } catch (const report::ReportError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(inside.toStdString() + ": cannot write the report: "),
                  std::string::npos)
            << what;
    }
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));

    if (geteuid() == 0) return;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString old = locked + QStringLiteral("/r.pdf");
    {
        QFile o(old);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write("old report");
    }
    ASSERT_EQ(chmod(locked.toLocal8Bit().constData(), 0500), 0);
    try {
        Write(s, old);
        ADD_FAILURE() << "written";
    } catch (const report::ReportError& error) {
        EXPECT_NE(std::string(error.what()).find("cannot write the report"), std::string::npos);
    }
    chmod(locked.toLocal8Bit().constData(), 0700);
    QFile o(old);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), QByteArray("old report"));
}

// A full disk gives the system's reason, not "Unknown error": /dev/full
// behind a report's name fails every write with ENOSPC.
TEST(ReportFile, AFullDiskGivesTheSystemsReason) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full cannot be written here";
    const session::Session s = Example();
    QTemporaryDir dir;
    for (const char* name : {"full.html", "full.pdf"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path));
        try {
            Write(s, path);
            ADD_FAILURE() << name << " written";
        } catch (const report::ReportError& error) {
            EXPECT_EQ(std::string(error.what()),
                      path.toStdString() + ": cannot write the report: No space left on device");
        }
    }
}

// A report that no one may write is refused, even by root, who could: it
// keeps its text and its permissions, and nothing is left beside it.
TEST(ReportFile, AReadOnlyReportIsRefusedNotReplaced) {
    const session::Session s = Example();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.html"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old report");
    }
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0444), 0);
    try {
        Write(s, path);
        ADD_FAILURE() << "written";
    } catch (const report::ReportError& error) {
        EXPECT_NE(
            std::string(error.what()).find(path.toStdString() + ": cannot write the report: "),
            std::string::npos)
            << error.what();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old report"));
    EXPECT_EQ(
        QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kept.html")});
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
