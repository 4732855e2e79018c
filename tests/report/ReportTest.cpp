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
        for (const fit::Judgement& j : s.experts[e].judgements) {
            EXPECT_TRUE(html.contains(HtmlText(fit::JudgementText(j))));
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

// The HTML without its plots: the text a reader reads.
QString TextOnly(QString html) {
    html.remove(QRegularExpression(QStringLiteral("<svg.*?</svg>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    return html;
}

session::Session OneExpert(const std::string& line, session::PriorChoice choice) {
    const fit::JudgementParse parse = fit::ParseJudgements(line);
    EXPECT_TRUE(parse.ok()) << parse.error;
    session::Session s;
    session::Expert e;
    e.name = "Expert 1";
    e.judgements = parse.set.judgements;
    s.experts = {e};
    s.prior = {choice, 0};
    return s;
}

// Each expert is drawn as the Judgements window draws it, every judgement
// marked: the mode-and-95 % expert with the mode, the mean-and-sd expert
// with both, and no quantiles made up for them.
TEST(ReportHtml, EveryExpertIsDrawnWithEveryJudgementMarked) {
    const session::Session s = Example();
    const QStringList svgs = Svgs(Html(s));
    ASSERT_EQ(svgs.size(), static_cast<qsizetype>(s.experts.size() + 1));
    for (std::size_t e = 0; e < s.experts.size(); ++e) {
        SCOPED_TRACE(s.experts[e].name);
        const QString& svg = svgs[static_cast<qsizetype>(e)];
        for (const fit::Judgement& j : s.experts[e].judgements) {
            const QString asked =
                j.kind == fit::JudgementKind::Quantile
                    ? QStringLiteral("%1 % at or below %2")
                          .arg(QString::fromStdString(j.percent.text),
                               QString::fromStdString(j.x.text))
                    : QStringLiteral("%1 %2").arg(
                          QString::fromUtf8(fit::JudgementKindName(j.kind).data()),
                          QString::fromStdString(j.x.text));
            EXPECT_TRUE(svg.contains(asked)) << asked.toStdString();
        }
        if (s.experts[e].judgements.front().kind != fit::JudgementKind::Quantile) {
            EXPECT_FALSE(svg.contains(QStringLiteral(">5 % at or below")));
        }
    }
}

// A roulette expert: the per-bin table (the expert's chips, the fitted
// chips R's pbeta gives for the fitted Beta, tests/reference/roulette_cases.tsv,
// and the missed bin) and the histogram under the fitted density, the
// missed bin outlined in red.
TEST(ReportHtml, ARouletteExpertHasItsBinsTableAndHistogram) {
    const std::string line = "bins 0 0.1 0.2 0.3 0.4 0.6 1 chips 0 2 5 8 4 1";
    const QString html = Html(OneExpert(line, session::PriorChoice::Expert));
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // R: (pbeta(0.6, a, b) - pbeta(0.4, a, b)) * 20 = 5.2152850899661241 at
    // the least-squares a and b; the bin's upper edge is missed (95 % of the
    // chips, 99.2 % fitted).
    EXPECT_TRUE(html.contains(
        QStringLiteral("<td>0.4 to 0.6</td><td>4</td><td>5.22</td><td>1.22</td><td>95.0 %</td>")))
        << TextOnly(html).toStdString().substr(0, 3000);
    EXPECT_TRUE(html.contains(QStringLiteral("<td>0.3 to 0.4</td><td>8</td><td>7.19</td>")));
    // The bin whose edge misses is marked so; the others are met.
    EXPECT_TRUE(html.contains(QRegularExpression(
        QStringLiteral("<td>0.4 to 0.6</td>(<td>[^<]*</td>){5}<td><b>missed</b></td>"))));
    EXPECT_TRUE(html.contains(
        QRegularExpression(QStringLiteral("<td>0.3 to 0.4</td>(<td>[^<]*</td>){5}<td>met</td>"))));
    const QStringList svgs = Svgs(html);
    ASSERT_GE(svgs.size(), 1);
    EXPECT_TRUE(svgs[0].contains(QStringLiteral("roulette: 20 chips in 6 bins")));
    QSvgRenderer renderer(svgs[0].toUtf8());
    ASSERT_TRUE(renderer.isValid());
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (const QByteArray dir = qgetenv("VANTREL_REPORT_PICTURES"); !dir.isEmpty()) {
        image.save(QString::fromUtf8(dir) + QStringLiteral("/roulette.png"));
    }
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 170 && c.green() < 80 && c.blue() < 80) ++red;
        }
    }
    EXPECT_GT(red, 100) << "the missed bin is not outlined in red";
    EXPECT_GT(ColouredPixels(image), 4000);
}

// Numbers read as in the window: at most six significant digits in the text
// (the pool's quantiles among them), and a miss met to rounding is "0", not
// "-1.42E-14 points".
TEST(ReportHtml, NumbersHaveSixDigitsAndAMissMetToRoundingIsZero) {
    const QString text = TextOnly(Html(Example()));
    const QRegularExpression number(QStringLiteral("\\d+(?:\\.\\d+)?"));
    for (auto it = number.globalMatch(text); it.hasNext();) {
        QString digits = it.next().captured();
        digits.remove(QLatin1Char('.'));
        while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
        EXPECT_LE(digits.size(), 6) << it.peekNext().captured().toStdString();
    }
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("E-\\d+ points"))));
    // The mode expert's 95 % is met exactly by its family: no miss at all.
    EXPECT_TRUE(text.contains(QStringLiteral("<td>0 points</td>")));
}

// One expert: the pool is that expert's Beta, whatever prior is chosen; with
// the calculator's default statements too (5 % at 0.15, 15 % at 0.75).
TEST(ReportHtml, OneExpertsSessionHasThatExpertsBetaAsItsPrior) {
    for (const std::string line : {"q 5 0.15 q 15 0.75", "q 5 0.2 q 15 0.75"}) {
        for (const session::PriorChoice choice :
             {session::PriorChoice::LinearBeta, session::PriorChoice::LogPool,
              session::PriorChoice::Expert}) {
            SCOPED_TRACE(line + " " + std::string(session::PriorChoiceName(choice)));
            const session::Session s = OneExpert(line, choice);
            const fit::FitResult own = fit::FitJudgementText(line);
            ASSERT_TRUE(fit::HasSolution(own.outcome)) << own.note;
            const QString html = Html(s);
            EXPECT_FALSE(html.contains(QStringLiteral("has no fit")));
            EXPECT_TRUE(html.contains(QStringLiteral(": Beta(%1, %2).</p>")
                                          .arg(QString::fromStdString(Shape(own.a)),
                                               QString::fromStdString(Shape(own.b)))));
        }
    }
}

// A picked alternative is the expert's Beta in the report: its shape table,
// and the prior when that expert is chosen.
TEST(ReportHtml, APickedAlternativeIsTheExpertsBeta) {
    session::Session s = OneExpert("mode 0.2 q 20 0.15", session::PriorChoice::Expert);
    const fit::FitResult engine = session::FitExpert(s.experts[0]);
    ASSERT_EQ(engine.alternatives.size(), 1u) << engine.note;
    const fit::Alternative alt = engine.alternatives[0];
    s.experts[0].picked = session::BetaShape{alt.a, alt.b};
    const QString html = Html(s);
    EXPECT_TRUE(html.contains(
        QStringLiteral("The session chose Expert 1's fit: Beta(%1, %2)")
            .arg(QString::fromStdString(Shape(alt.a)), QString::fromStdString(Shape(alt.b)))))
        << TextOnly(html).toStdString().substr(0, 4000);
    EXPECT_TRUE(html.contains(
        QStringLiteral("<td>%1</td><td>%2</td>")
            .arg(QString::fromStdString(Shape(alt.a)), QString::fromStdString(Shape(alt.b)))));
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

// No page of the PDF ends with a heading: each stays with what follows it.
// A session of nine experts gives pages enough for headings to fall near
// their ends.
TEST(ReportPdf, NoPageEndsWithAHeading) {
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
    session::Session s = Example();
    for (int round = 0; round < 2; ++round) {
        for (std::size_t e = 0; e < 3; ++e) {
            session::Expert copy = s.experts[e];
            copy.name += " " + std::to_string(round + 2);
            s.experts.push_back(copy);
        }
    }
    QStringList headings;
    const QRegularExpression heading(QStringLiteral("<h([123])>(.*?)</h\\1>"));
    for (auto it = heading.globalMatch(Html(s)); it.hasNext();) {
        QString h = it.next().captured(2);
        h.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        h.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        h.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        h.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        headings << h;
    }
    ASSERT_GT(headings.size(), 20);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    Write(s, pdf);
    const ToolRun text = RunTool("pdftotext -enc UTF-8 '" + pdf.toStdString() + "' -");
    ASSERT_EQ(text.status, 0);
    const QStringList pages = QString::fromStdString(text.output).split(QLatin1Char('\f'));
    ASSERT_GT(pages.size(), 5);
    for (qsizetype p = 0; p + 1 < pages.size(); ++p) {
        QStringList lines;
        for (const QString& line : pages[p].split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            // Leave out the page number at its foot.
            if (!t.isEmpty() && !QRegularExpression(QStringLiteral("^\\d+$")).match(t).hasMatch())
                lines << t;
        }
        if (lines.isEmpty()) continue;
        EXPECT_FALSE(headings.contains(lines.back()))
            << "page " << p + 1 << " ends with the heading " << lines.back().toStdString();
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
    unfitted.experts[1].judgements = {fit::ModeJudgement("0.2")};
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
