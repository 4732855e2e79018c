// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Report.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "fit/FitFormats.h"
#include "fit/Judgement.h"
#include "platform/NumberText.h"
#include "platform/ReplaceFile.h"
#include "platform/SafeText.h"
#include "platform/Version.h"
#include "plot/JudgementPlot.h"
#include "plot/PlotExport.h"
#include "plot/PlotPainter.h"
#include "plot/PoolPainter.h"
#include "session/Pool.h"
#include "session/Priors.h"

namespace report {
namespace {

// The plots' size in the document, in CSS pixels: in a browser, and on the
// PDF's page (within its text width, A4 less 2 cm each side, at 96 pixels
// per inch).
constexpr QSize kPlotSize{760, 440};
// A4's 210 mm less 40 mm leaves 170 mm, about 642 pixels at 96 per inch, so 630 fits with a little
// to spare.
constexpr QSize kPrintPlotSize{630, 370};
// The PDF's plots have this many pixels per CSS pixel (about 190 dots per
// inch at the printed size).
constexpr int kPdfPlotScale = 2;

// Browser makes one page with inline SVG plots; Print makes markup for QTextDocument, with the
// plots as PNG resources and a plainer style sheet.
enum class Flavour { Browser, Print };

// Every text that goes into the report's markup, from the session or the
// program, goes through here (platform::MarkupText).
QString Html(std::string_view text) {
    return QString::fromStdString(platform::MarkupText(text));
}

QString Html(const QString& text) {
    return Html(text.toStdString());
}

// A number as the report writes it: six significant digits, the point as
// the decimal separator (as in the model code below it).
QString Num(double v, int digits = fit::kCodeDigits) {
    return QString::fromStdString(platform::FormatGeneral(v, digits, '.'));
}

// Takes the long double values a fit carries. With two floating-point overloads a call with an
// integer is ambiguous, so convert an integer to double first.
QString Num(long double v) {
    return Num(static_cast<double>(v));
}

// A judgement's miss as the Judgements window shows it: "0" below what its
// digits show.
QString Miss(double miss, bool points) {
    return QString::fromStdString(platform::MissText(miss, points, '.'));
}

// Free text: paragraphs at blank lines, line breaks kept.
QString TextBlock(const std::string& text, const QString& emptyText) {
    const QString all = QString::fromStdString(text).trimmed();
    if (all.isEmpty()) return QStringLiteral("<p class=\"quiet\">%1</p>\n").arg(Html(emptyText));
    QString out;
    for (const QString& para : all.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")))) {
        QStringList lines;
        for (const QString& line : para.split(QLatin1Char('\n'))) lines << Html(line);
        out +=
            QStringLiteral("<p>") + lines.join(QStringLiteral("<br/>")) + QStringLiteral("</p>\n");
    }
    return out;
}

// Sets black on white over the application's palette, so that a report made from a dark desktop
// still suits a white page.
plot::Colors PlotColors() {
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return plot::ColorsFor(palette);
}

// Sized in pixels, not points, so the text does not follow the paint device's resolution; the
// PDF's larger image scales it through its device pixel ratio.
QFont PlotFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(13);
    return font;
}

// The session fitted and pooled, with the prior it chose as a fit result
// for the model-code formats.
struct SessionFits {
    // Its `experts` run parallel to session.experts, while its `pooled` lists the indices of the
    // experts that went into the pool.
    session::PooledSession pooled;
    // The log pool as a result (session::LogPoolResult).
    std::optional<fit::FitResult> logPool;
    // Empty where the session's choice has no fit; PriorSection then says so and gives no code.
    std::optional<fit::FitResult> chosen;
    std::string chosenName;
};

// Runs once per report, and the sections read its result, so the tables, plots and model code
// agree with each other. Sensitivity is asked for here because SensitivitySection writes nothing
// without it. The pooling comes first: the log pool and the chosen prior are both derived from it.
SessionFits FitSession(const session::Session& session) {
    SessionFits fits;
    fits.pooled = session::PoolSession(session, fit::FitOptions{.sensitivity = true});
    if (fits.pooled.logPool) fits.logPool = session::LogPoolResult(*fits.pooled.logPool);
    fits.chosen = session::ChosenFit(session, fits.pooled);
    fits.chosenName = session::PriorName(session);
    return fits;
}

using Painting = std::function<void(QPainter&, const QRectF&)>;

// One part of the PDF, handed on as soon as it is whole: its HTML (a whole
// document) and its plots' PNG bytes, named plot1.png, plot2.png, ...
// `what` names the part in messages ("expert 3, 'Name'").
using SectionSink = std::function<void(const QString& html, const std::vector<QByteArray>& images,
                                       const std::string& what)>;

// Collects the markup and, for the PDF, the plots that belong to it. Without a sink it grows into
// one whole page. With one, what is written between two EndSection calls leaves as a part, so only
// the current part is held. EndHead has to be called before the first EndSection, or the following
// parts would start without a head.
class Document {
  public:
    explicit Document(Flavour flavour, SectionSink sink = {})
        : flavour_(flavour), sink_(std::move(sink)) {}

    // Sections append to this directly, so what they add must be markup already, with free text
    // passed through Html.
    QString html;

    // With a sink, the document so far is handed to it as a part of its own
    // (closed with the end of the body, its plots with it) and forgotten;
    // the next part starts with the same head. Without one, nothing
    // happens: the document stays one.
    void EndSection() {
        if (!sink_) return;
        // The part goes out under the name it was written with, so EndSection must be called
        // before Name announces the next one.
        sink_(html + QStringLiteral("</body>\n</html>\n"), images_, section_);
        html = head_;
        // Cleared with the text, so that each part numbers its plots from plot1.png again, as
        // PdfPages::Print registers them.
        images_.clear();
    }

    // Marks the end of the head: every part starts with the text so far.
    void EndHead() { head_ = html; }

    // What the part being written is, for messages.
    void Name(std::string what) { section_ = std::move(what); }

    // The PDF's plots, each as PNG bytes: a drawn plot is a few megabytes as
    // pixels and some tens of kilobytes as PNG, so a report of many experts
    // keeps only the small form until the page is drawn.
    const std::vector<QByteArray>& Images() const { return images_; }

    // The plot in the document: inline SVG for a browser, an image resource
    // for the PDF.
    void Plot(const Painting& paint, const QString& title) {
        if (flavour_ == Flavour::Browser) {
            html += QStringLiteral("<div class=\"plot\">") + Svg(paint, title) +
                    QStringLiteral("</div>\n");
            return;
        }
        // At scale 2 the image is 1260 by 740 pixels of four bytes, about 3.7 million bytes until
        // it is encoded below.
        QImage image(kPrintPlotSize * kPdfPlotScale, QImage::Format_RGB32);
        // A null image is one there was no memory for; a painter on it would
        // draw nothing.
        if (image.isNull()) throw ReportError(PlotFailure(title));
        // With the ratio set, the painter works in CSS pixels: the 630 by 370 rectangle below
        // covers the whole image, and fonts and lines are drawn at twice the pixels.
        image.setDevicePixelRatio(kPdfPlotScale);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter, so the drawing is complete before the image is
            // encoded.
            QPainter painter(&image);
            painter.setFont(PlotFont());
            paint(painter, QRectF(QPointF(0, 0), QSizeF(kPrintPlotSize)));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) throw ReportError(PlotFailure(title));
        images_.push_back(png);
        // The image is already in the list, so the first plot is number 1. The title is put in
        // last: a percent sign and digit within it would otherwise be taken for a placeholder by
        // the next arg call.
        html += QStringLiteral(
                    "<p><img src=\"plot%1.png\" width=\"%2\" height=\"%3\" alt=\"%4\"/></p>\n")
                    .arg(images_.size())
                    .arg(kPrintPlotSize.width())
                    .arg(kPrintPlotSize.height())
                    .arg(Html(title));
    }

  private:
    std::string PlotFailure(const QString& title) const {
        return section_ + ": the plot " + platform::Quoted(title.toStdString()) +
               " could not be drawn";
    }

    static QString Svg(const Painting& paint, const QString& title) {
        QString text =
            QString::fromUtf8(plot::SvgDocument(kPlotSize, title, [&paint](QPainter& painter) {
                painter.setFont(PlotFont());
                paint(painter, QRectF(QPointF(0, 0), QSizeF(kPlotSize)));
            }));
        // Inline, the document's own declaration stands for the file's, and
        // the picture scales down with a narrow page.
        text.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>\\s*")));
        // The backslash group keeps whatever the tag holds before its size, and the size becomes
        // 760 by 440 CSS pixels with a style that lets it shrink in proportion. The pattern needs
        // width directly followed by height; a tag written otherwise is left as it is.
        text.replace(
            QRegularExpression(QStringLiteral("(<svg[^>]*?) width=\"[^\"]*\" height=\"[^\"]*\"")),
            QStringLiteral("\\1 width=\"%1\" height=\"%2\" style=\"max-width:100%;height:auto\"")
                .arg(kPlotSize.width())
                .arg(kPlotSize.height()));
        return text.trimmed();
    }

    Flavour flavour_;
    SectionSink sink_;
    // Empty until EndHead; then the text up to the start of the body, which each later part begins
    // with.
    QString head_;
    // Covers what is written before the first expert is named: title, notes and the table of
    // experts.
    std::string section_ = "the first page";
    // The current part's plots in the order drawn; stays empty for a browser, whose plots go into
    // the text.
    std::vector<QByteArray> images_;
};

// The cells are markup and go in as they are, so callers escape them. Tag and cell are filled in
// by one arg call, so a cell containing a percent sign and digit is not read as a placeholder.
QString Row(const QStringList& cells, bool head = false) {
    const QString tag = head ? QStringLiteral("th") : QStringLiteral("td");
    QString row = QStringLiteral("<tr>");
    for (const QString& c : cells) row += QStringLiteral("<%1>%2</%1>").arg(tag, c);
    return row + QStringLiteral("</tr>\n");
}

QString TableStart() {
    return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n");
}

QString Verdict(const fit::FitResult& r) {
    return QStringLiteral("<p><b>%1</b>: %2</p>\n")
        .arg(Html(fit::OutcomeName(r.outcome)), Html(r.note));
}

// Reads the shapes without looking at the outcome, so a result that may have no solution has to be
// checked with HasSolution before the call.
QString ShapeTable(const fit::FitResult& r) {
    QString t = TableStart();
    t += Row({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("m = a/(a + b)"),
              QStringLiteral("n = a + b"), QStringLiteral("method")},
             true);
    t += Row({Num(r.a), Num(r.b), Num(r.m), Num(r.n), Html(r.method)});
    return t + QStringLiteral("</table>\n");
}

// These kinds are shown with a percent sign and their misses in points; the rest appear as plain
// numbers. A kind added to the enum counts as a plain number until it is listed here.
bool InPercent(fit::JudgementKind kind) {
    return kind == fit::JudgementKind::Quantile || kind == fit::JudgementKind::Median ||
           kind == fit::JudgementKind::Within || kind == fit::JudgementKind::Roulette;
}

// A roulette's bins: the expert's chips beside the chips the fitted Beta
// places (its mass in the bin times the chips in all), and the shares at
// each bin's upper edge.
QString BinTable(const fit::Judgement& roulette, const fit::JudgementResult& r) {
    QString t = QStringLiteral(
        "<p>The roulette bin by bin: a bin is missed where the share of "
        "the chips up to its upper edge is not met within half a chip's "
        "share or half a point.</p>\n");
    t += TableStart();
    t += Row({QStringLiteral("bin"), QStringLiteral("chips"), QStringLiteral("fitted chips"),
              QStringLiteral("miss (chips)"), QStringLiteral("share up to its edge"),
              QStringLiteral("fitted share"), QString()},
             true);
    // Bin k of the result is bin k of the roulette that names it, so both arguments must come from
    // the same judgement.
    for (std::size_t k = 0; k < r.bins.size(); ++k) {
        const fit::JudgementResult::Bin& bin = r.bins[k];
        t += Row({Html(fit::BinName(roulette, k)), Num(bin.chips),
                  QString::fromStdString(platform::FixedText(bin.fitted, 2, '.')),
                  QString::fromStdString(platform::FixedText(bin.miss, 2, '.')),
                  QString::fromStdString(fit::PercentText(bin.askedShare)) + QStringLiteral(" %"),
                  QString::fromStdString(fit::PercentText(bin.fittedShare)) + QStringLiteral(" %"),
                  bin.met ? QStringLiteral("met") : QStringLiteral("<b>missed</b>")});
    }
    return t + QStringLiteral("</table>\n");
}

QString BinTables(const std::vector<fit::Judgement>& judgements, const fit::FitResult& r) {
    QString out;
    for (const fit::JudgementResult& j : r.judgements) {
        // A result points back to its judgement by index, not by its place in the result list. The
        // bound keeps an index past the end of the list from being read; without a roulette the
        // text stays empty.
        if (j.kind == fit::JudgementKind::Roulette && j.index < judgements.size()) {
            out += BinTable(judgements[j.index], j);
        }
    }
    return out;
}

// What was asked beside what the fit gives, one judgement a row.
QString JudgementTable(const QString& what, const std::vector<QString>& stated,
                       const fit::FitResult& r) {
    QString t = TableStart();
    t += Row({QStringLiteral("#"), what, QStringLiteral("asked"), QStringLiteral("fitted"),
              QStringLiteral("miss"), QString()},
             true);
    // Rows follow the judgements as stated rather than the results, so one the fit returned
    // nothing for still gets its row.
    for (std::size_t i = 0; i < stated.size(); ++i) {
        // The stated text is put in unescaped: callers pass it through Html or build it from
        // numbers.
        QStringList cells{QString::number(i + 1), QStringLiteral("<code>%1</code>").arg(stated[i])};
        const fit::JudgementResult* found = nullptr;
        for (const fit::JudgementResult& j : r.judgements) {
            // Matched by index, since the results need not line up with the rows; if two carried
            // the same index, the last would be shown.
            if (j.index == i) found = &j;
        }
        if (found) {
            if (InPercent(found->kind)) {
                cells << Num(found->asked) + QStringLiteral(" %")
                      << QString::fromStdString(fit::PercentText(found->fitted)) +
                             QStringLiteral(" %")
                      << Miss(found->miss, true) + QStringLiteral(" points");
            } else {
                cells << Num(found->asked) << Num(found->fitted) << Miss(found->miss, false);
            }
            cells << (found->met ? QStringLiteral("met") : QStringLiteral("<b>missed</b>"));
        } else {
            // Four empty cells stand for asked, fitted, miss and verdict, so the row stays six
            // cells wide like the head.
            cells << QString() << QString() << QString() << QString();
        }
        t += Row(cells);
    }
    return t + QStringLiteral("</table>\n");
}

QString Range(const fit::SensitivityRange& r) {
    return Num(r.low) + QStringLiteral(" \u2013 ") + Num(r.high);
}

QString SensitivitySection(const fit::FitResult& r) {
    // Writes nothing, not even the introduction, when the fit was made without sensitivity or no
    // judgement was moved.
    if (!r.sensitivity || r.sensitivity->judgements.empty()) return {};
    QString s = QStringLiteral(
        "<p>Sensitivity: the fit again with each judgement moved by its stated precision (its "
        "value by half a unit of the last digit written, a percentage by one point).</p>\n");
    s += TableStart();
    s += Row({QStringLiteral("judgement moved"), QStringLiteral("a"), QStringLiteral("b"),
              QStringLiteral("m"), QStringLiteral("n"), QStringLiteral("fits")},
             true);
    for (const fit::JudgementSensitivity& j : r.sensitivity->judgements) {
        s += Row({Html(j.name), Range(j.a), Range(j.b), Range(j.m), Range(j.n),
                  QString::number(j.moves)});
    }
    s += QStringLiteral("</table>\n");
    // The text continues the sentence begun with "The fit"; where it is empty the sentence is
    // dropped.
    const std::string most = fit::SensitivityText(*r.sensitivity);
    if (!most.empty()) s += QStringLiteral("<p>The fit %1.</p>\n").arg(Html(most));
    return s;
}

QString Alternatives(const fit::FitResult& r) {
    if (r.alternatives.empty()) return {};
    QStringList list;
    for (const fit::Alternative& alt : r.alternatives) {
        list << QStringLiteral("Beta(%1, %2)").arg(Num(alt.a), Num(alt.b));
    }
    return QStringLiteral("<p>Other Betas that meet the judgements as well: %1.</p>\n")
        .arg(list.join(QStringLiteral(", ")));
}

// The index e picks the expert and the fit alike, so it must be within both lists. An expert whose
// judgements gave no solution still gets notes, the table of judgements and the verdict; the table
// of shapes and the plot are what drop out.
void ExpertSection(Document& doc, const session::Session& session, const SessionFits& fits,
                   std::size_t e) {
    const session::Expert& expert = session.experts[e];
    const fit::FitResult& r = fits.pooled.experts[e];
    // The name goes in with the last arg call, so that a "%1" typed into a name stays as it is.
    doc.html += QStringLiteral("<h2>Expert %1: %2</h2>\n").arg(e + 1).arg(Html(expert.name));
    doc.html += TextBlock(expert.notes, QStringLiteral("No notes."));
    std::vector<QString> stated;
    // Kept in the expert's own order, because JudgementTable takes the position in this list as
    // the judgement's index.
    for (const fit::Judgement& j : expert.judgements) stated.push_back(Html(fit::JudgementText(j)));
    doc.html += QStringLiteral("<h3>Judgements and fit</h3>\n");
    doc.html += JudgementTable(QStringLiteral("judgement as stated"), stated, r);
    doc.html += BinTables(expert.judgements, r);
    if (fit::HasSolution(r.outcome)) doc.html += ShapeTable(r);
    doc.html += Verdict(r);
    doc.html += Alternatives(r);
    doc.html += SensitivitySection(r);
    if (fit::HasSolution(r.outcome) && r.fitted) {
        const fit::JudgementSet set = session::ExpertSet(expert);
        const plot::Colors colors = PlotColors();
        // Plot calls the painting before it returns, so capturing locals by reference holds; if
        // Plot ever stored the function, it would have to own copies.
        doc.Plot(
            [&](QPainter& painter, const QRectF& rect) {
                plot::PaintJudgementFit(painter, rect, r, set, plot::View::Density, colors);
            },
            QStringLiteral("The fit of %1").arg(QString::fromStdString(expert.name)));
        doc.html += QStringLiteral(
                        "<p class=\"quiet\">The density of Beta(%1, %2), with every judgement "
                        "marked as in the Judgements window (a roulette's chips as a histogram "
                        "of densities, its missed bins outlined in red).</p>\n")
                        .arg(Num(r.a), Num(r.b));
    }
}

// The experts' shares of their total weight (session::WeightShares), in
// the order of `experts`.
std::vector<double> Shares(const session::Session& session,
                           const std::vector<std::size_t>& experts) {
    std::vector<double> weights;
    for (const std::size_t e : experts) weights.push_back(session.experts[e].weight);
    return session::WeightShares(weights);
}

QString Weight(double share) {
    return Num(share);
}

// Draws the pooled experts, the linear pool, the closest Beta and the log pool in one frame. The
// frame comes from the experts' Betas alone, and the other curves are fitted into it: whatever
// rises above its height is held at the top. It reads pool.linear without a test, so call it only
// when there is a pool.
void PoolPlot(Document& doc, const session::Session& session, const SessionFits& fits) {
    const session::PooledSession& pool = fits.pooled;
    std::vector<std::pair<double, double>> betas;
    for (std::size_t e : pool.pooled) {
        const fit::FitResult& r = pool.experts[e];
        betas.emplace_back(static_cast<double>(r.a), static_cast<double>(r.b));
    }
    const plot::OverlayFrame frame = plot::FrameFor(betas);
    plot::Overlay overlay;
    overlay.range = frame.range;
    overlay.height = frame.height;
    overlay.capped = frame.capped;
    std::vector<double> xs;
    for (std::size_t i = 0; i < betas.size(); ++i) {
        const plot::DensityCurve c =
            plot::SampleDensity(betas[i].first, betas[i].second, frame.range.x);
        // The pool is sampled at all the experts' points together, so that a narrow peak of one
        // expert, finely sampled on its own curve, also shows in the mixture.
        for (const plot::Point& pt : c.points) xs.push_back(pt.x);
        // The values follow OverlayCurve's field order. `chosen` keeps its default of false for
        // all the curves here, so the legend marks none of them as the prior.
        overlay.curves.push_back({QString::fromStdString(session.experts[pool.pooled[i]].name),
                                  c.points, plot::OverlayColor(i), Qt::SolidLine, 1.8});
    }
    // The painter wants points in x order, and std::unique drops only equal neighbours, so the
    // sort has to come first. Equal x values arise where two experts' curves are sampled at the
    // same place.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    plot::OverlayCurve linear{QStringLiteral("linear pool"), {}, Qt::black, Qt::SolidLine, 3.0};
    for (double x : xs) {
        const double y = pool.linear->Density(x);
        // A Beta with a below 1 has an infinite density at 0, and so has a mixture containing it.
        // Such a point is set to the top of the axis, since the painter needs finite values.
        if (std::isfinite(y))
            linear.points.push_back({x, std::min(y, overlay.height)});
        else
            linear.points.push_back({x, overlay.height});
    }
    // Added after the experts, and curves not marked as chosen are painted in list order, so the
    // pool lies over them and the two Betas below lie over the pool.
    overlay.curves.push_back(linear);
    auto beta = [&](const std::optional<fit::FitResult>& r, const QString& label,
                    Qt::PenStyle style) {
        // A pool without a fit is skipped altogether, so it leaves no empty entry in the legend.
        if (!r || !fit::HasSolution(r->outcome)) return;
        const plot::DensityCurve c = plot::SampleDensity(static_cast<double>(r->a),
                                                         static_cast<double>(r->b), frame.range.x);
        // Both Betas share one grey; the dashed and dotted strokes tell them apart.
        overlay.curves.push_back({label, c.points, QColor(0x55, 0x55, 0x55), style, 2.0});
    };
    beta(pool.closestBeta, QStringLiteral("closest Beta"), Qt::DashLine);
    beta(fits.logPool, QStringLiteral("log pool"), Qt::DotLine);
    const plot::Colors colors = PlotColors();
    doc.Plot([&](QPainter& painter,
                 const QRectF& rect) { plot::PaintOverlay(painter, rect, overlay, colors); },
             QStringLiteral("The experts' densities and the pools"));
}

void PoolSection(Document& doc, const session::Session& session, const SessionFits& fits) {
    const session::PooledSession& pool = fits.pooled;
    doc.html += QStringLiteral("<h2>The pool</h2>\n");
    // The code below, PoolPlot included, dereferences pool.linear, so this return has to stay
    // ahead of it.
    if (!pool.linear) {
        doc.html += QStringLiteral("<p>No pool: no expert's judgements give a fit.</p>\n");
        return;
    }
    // shares[i] belongs to expert pool.pooled[i], not to expert i: with experts 0 and 2 pooled,
    // shares[1] is that of expert 2.
    const std::vector<double> shares = Shares(session, pool.pooled);
    QStringList who;
    for (std::size_t i = 0; i < pool.pooled.size(); ++i) {
        // Name and weight are filled in by a single arg call, so a name containing "%2" does not
        // swallow the weight.
        who << QStringLiteral("%1 (weight %2)")
                   .arg(Html(session.experts[pool.pooled[i]].name), Weight(shares[i]));
    }
    doc.html += QStringLiteral("<p>Pooled: %1.").arg(who.join(QStringLiteral(", ")));
    if (pool.pooled.size() < session.experts.size()) {
        doc.html += QStringLiteral(" Experts without a fit are left out.");
    }
    doc.html += QStringLiteral("</p>\n");
    PoolPlot(doc, session, fits);

    doc.html += QStringLiteral(
        "<h3>Linear pool</h3>\n<p>The weighted mixture of the experts' Betas; its quantiles, "
        "mean and sd are computed from the mixture itself.</p>\n");
    doc.html += TableStart();
    QStringList head;
    QStringList values;
    // quantiles[i] is the pool's quantile at kPoolPercents[i]. Head and values are filled in step,
    // so a column added to one must be added to the other at the same place.
    for (std::size_t i = 0; i < session::kPoolPercents.size(); ++i) {
        head << Num(session::kPoolPercents[i]) + QStringLiteral(" %");
        values << Num(pool.quantiles[i]);
    }
    head << QStringLiteral("mean") << QStringLiteral("sd");
    values << Num(pool.linear->Mean()) << Num(pool.linear->Sd());
    doc.html += Row(head, true) + Row(values) + QStringLiteral("</table>\n");

    QStringList percents;
    for (double p : session::kClosestBetaPercents) percents << Num(p);
    doc.html += QStringLiteral(
                    "<h3>Closest Beta</h3>\n<p>The Beta closest to the linear pool: least squares "
                    "on the probability scale at the pool's %1 % quantiles.</p>\n")
                    .arg(percents.join(QStringLiteral(", ")));
    if (pool.closestBeta) {
        // Without a solution only the shapes are left out; the verdict and the comparison with the
        // pool's quantiles are still written.
        if (fit::HasSolution(pool.closestBeta->outcome)) doc.html += ShapeTable(*pool.closestBeta);
        doc.html += Verdict(*pool.closestBeta);
        std::vector<QString> stated;
        // The quantiles are derived from the pool again to label the rows, and must come in the
        // order the closest Beta was fitted to, since JudgementTable matches them with the results
        // by index.
        for (const fit::Judgement& j : session::ClosestBetaJudgements(*pool.linear).judgements) {
            stated.push_back(QStringLiteral("q %1 %2").arg(Num(j.percent.value), Num(j.x.value)));
        }
        doc.html += JudgementTable(QStringLiteral("pool quantile"), stated, *pool.closestBeta);
    }

    // Multiplying Beta densities raised to weights that sum to 1 averages their shapes: Beta(2, 8)
    // and Beta(4, 6) with weight 0.5 each give Beta(3, 7).
    doc.html += QStringLiteral(
        "<h3>Log pool</h3>\n<p>The normalised weighted geometric mean of the experts' "
        "densities: Beta(\u03a3 w\u1d62a\u1d62, \u03a3 w\u1d62b\u1d62) with the weights summing to "
        "1.</p>\n");
    if (fits.logPool) doc.html += ShapeTable(*fits.logPool);
}

void PriorSection(Document& doc, const SessionFits& fits) {
    doc.html += QStringLiteral("<h2>The prior</h2>\n");
    doc.html += QStringLiteral("<p>The session chose %1").arg(Html(fits.chosenName));
    if (!fits.chosen) {
        doc.html += QStringLiteral(", which has no fit: there is no prior to give.</p>\n");
        return;
    }
    doc.html +=
        QStringLiteral(": Beta(%1, %2).</p>\n").arg(Num(fits.chosen->a), Num(fits.chosen->b));
    doc.html += TableStart();
    for (const fit::FormatInfo& info : fit::Formats()) {
        // The list of formats also holds some that are not model code; those have no place in this
        // table.
        if (!fit::IsCode(info.format)) continue;
        // Trimmed before it goes into the pre element, which keeps line breaks and would show a
        // trailing one as an empty line.
        const std::string code = fit::FormatFit(*fits.chosen, info.format);
        doc.html += Row(
            {Html(info.label),
             QStringLiteral("<pre>%1</pre>").arg(Html(QString::fromStdString(code).trimmed()))});
    }
    doc.html += QStringLiteral("</table>\n");
}

// QTextDocument understands only a small part of CSS, so the print sheet keeps to fonts and
// colours; table borders come from the attributes in TableStart and headings are kept with their
// text by KeepHeadingsWithWhatFollows. The browser's sheet can use break rules for when the page
// is printed from there.
QString Style(Flavour flavour) {
    if (flavour == Flavour::Print) {
        return QStringLiteral(
            "<style>\n"
            "body { font-family: 'Liberation Sans', 'DejaVu Sans', sans-serif; font-size: 10pt; }\n"
            "h1 { font-size: 18pt; } h2 { font-size: 14pt; } h3 { font-size: 11pt; }\n"
            "th { background-color: #eeeeee; text-align: left; }\n"
            "pre { font-family: 'DejaVu Sans Mono', monospace; font-size: 8pt; "
            "white-space: pre-wrap; }\n"
            ".quiet { color: #666666; }\n"
            "</style>\n");
    }
    return QStringLiteral(
        "<style>\n"
        "body { font-family: 'Liberation Sans', 'DejaVu Sans', Arial, sans-serif; "
        "max-width: 52em; margin: 2em auto; padding: 0 1em; line-height: 1.4; color: #111; }\n"
        "table { border-collapse: collapse; margin: 0.5em 0; }\n"
        "th, td { border: 1px solid #999; padding: 0.25em 0.5em; vertical-align: top; }\n"
        "th { background: #eee; text-align: left; }\n"
        "pre { margin: 0; white-space: pre-wrap; font-size: 0.9em; }\n"
        "h2 { border-bottom: 1px solid #999; margin-top: 2em; }\n"
        ".plot svg { display: block; margin: 1em 0; }\n"
        "h1, h2, h3 { break-after: avoid; page-break-after: avoid; }\n"
        ".plot, table, pre { break-inside: avoid; page-break-inside: avoid; }\n"
        ".quiet { color: #666; }\n"
        "</style>\n");
}

// Fits the session once, then writes the head, the summary, the experts, the pool and the prior in
// that order. Without a sink the returned document holds the whole page. With one, the parts have
// already been handed on and what is returned is just a fresh head, so the caller has no use for
// it. source.session must point to a session.
Document Build(const ReportSource& source, Flavour flavour, SectionSink sink = {}) {
    const session::Session& session = *source.session;
    const SessionFits fits = FitSession(session);
    Document doc(flavour, std::move(sink));
    const QString title = source.sessionName.isEmpty()
                              ? QStringLiteral("Elicitation report")
                              : QStringLiteral("Elicitation report: %1").arg(source.sessionName);
    doc.html += QStringLiteral(
                    "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n"
                    "<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n")
                    .arg(Html(title));
    doc.html += Style(flavour);
    doc.html += QStringLiteral("</head>\n<body>\n");
    // Taken before the heading is added, so that the title and summary appear on the first page
    // and are not repeated in each part.
    doc.EndHead();
    doc.html += QStringLiteral("<h1>%1</h1>\n").arg(Html(title));
    // The C locale gives English month names whatever the user's locale, to match the report's
    // language.
    doc.html +=
        QStringLiteral("<p>Written %1 by %2.")
            .arg(QLocale::c().toString(source.written, QStringLiteral("d MMMM yyyy, HH:mm t")),
                 Html(std::string_view(platform::kVersionLine)));
    if (!session.savedBy.empty()) {
        doc.html += QStringLiteral(" The session was saved by %1.").arg(Html(session.savedBy));
    }
    doc.html += QStringLiteral(" %1 expert%2; the prior is %3.</p>\n")
                    .arg(session.experts.size())
                    .arg(session.experts.size() == 1 ? "" : "s")
                    .arg(Html(fits.chosenName));
    doc.html += QStringLiteral("<h2>Session notes</h2>\n");
    doc.html += TextBlock(session.notes, QStringLiteral("No notes."));

    // The experts at a glance.
    if (!session.experts.empty()) {
        std::vector<std::size_t> all(session.experts.size());
        for (std::size_t e = 0; e < all.size(); ++e) all[e] = e;
        // These are shares among all the experts, with or without a fit, while PoolSection counts
        // the pooled ones alone, so the two can differ. Weights 1, 1 and 2 give 0.25, 0.25 and 0.5
        // here; if the third has no fit, the pool shows 0.5 and 0.5.
        const std::vector<double> shares = Shares(session, all);
        doc.html += TableStart();
        doc.html += Row({QStringLiteral("expert"), QStringLiteral("weight"), QStringLiteral("a"),
                         QStringLiteral("b"), QStringLiteral("m"), QStringLiteral("n"),
                         QStringLiteral("verdict")},
                        true);
        for (std::size_t e = 0; e < session.experts.size(); ++e) {
            const fit::FitResult& r = fits.pooled.experts[e];
            // Without a solution the shape cells stay empty, so a row never shows numbers that
            // belong to no fit.
            const bool solved = fit::HasSolution(r.outcome);
            doc.html += Row({Html(session.experts[e].name), Weight(shares[e]),
                             solved ? Num(r.a) : QString(), solved ? Num(r.b) : QString(),
                             solved ? Num(r.m) : QString(), solved ? Num(r.n) : QString(),
                             Html(fit::OutcomeName(r.outcome))});
        }
        doc.html += QStringLiteral("</table>\n");
    }
    for (std::size_t e = 0; e < session.experts.size(); ++e) {
        // Hands on what came before under its old name, and only then is the new part named. The
        // first pass closes the opening page, and so each expert starts on a new page in the PDF.
        doc.EndSection();
        doc.Name("expert " + std::to_string(e + 1) + ", " +
                 platform::Quoted(session.experts[e].name));
        ExpertSection(doc, session, fits, e);
    }
    doc.EndSection();
    doc.Name("the pool");
    // Pool and prior form one part, so a failure while printing either is reported as "the pool".
    PoolSection(doc, session, fits);
    PriorSection(doc, fits);
    doc.EndSection();
    // EndSection closes each PDF part itself; the browser's single page is closed here.
    if (flavour == Flavour::Browser) doc.html += QStringLiteral("</body>\n</html>\n");
    return doc;
}

// QTextDocument knows no "break-after: avoid": a heading whose page ends
// before what follows it gets a page break before it instead. The document
// is laid out in pages already.
void KeepHeadingsWithWhatFollows(QTextDocument& text) {
    QAbstractTextDocumentLayout* layout = text.documentLayout();
    const double pageHeight = text.pageSize().height();
    const auto page = [&](const QTextBlock& block, bool bottom) {
        const QRectF r = layout->blockBoundingRect(block);
        // One is taken off the bottom so that a block ending exactly at a page's end counts as on
        // that page: with pages 1000 high, a bottom of 1000 gives page 0, where the plain division
        // would give 1.
        return static_cast<int>(std::floor((bottom ? r.bottom() - 1 : r.top()) / pageHeight));
    };
    // Headings are taken from first to last, because a break moves everything after it down, and
    // the later positions have to be read with that included.
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0) continue;
        const QTextBlock next = block.next();
        // The heading's top is compared with the bottom of the next block, so the heading stays
        // with that whole block and not just with its first line. The last block has nothing to be
        // kept with.
        if (!next.isValid() || page(block, false) == page(next, true)) continue;
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
        // A new format carrying just the break is merged in, which leaves the heading's level,
        // margins and other properties as they were.
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).mergeBlockFormat(format);
    }
}

// A device writing straight to a file descriptor, keeping the first
// failure's errno: the PDF goes to the disk as the writer makes it, not into
// memory first.
class FileDescriptorDevice : public QIODevice {
  public:
    // The descriptor stays the caller's: it must be open for as long as the device is used, and
    // nothing here closes it.
    explicit FileDescriptorDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly); }
    int Error() const { return error_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // After a failure nothing more is written, so the first errno is kept and no later data
        // lands behind a gap.
        if (error_ != 0) return -1;
        error_ = platform::WriteAll(fd_, data, static_cast<std::size_t>(size));
        return error_ == 0 ? size : -1;
    }

  private:
    int fd_;
    int error_ = 0;
};

// The PDF's pages, printed part by part: each part of the report is laid out
// as a text document of its own on the writer's pages (2 cm margins, the
// page number at the foot), drawn onto new pages and released, so memory
// does not grow with the number of experts.
class PdfPages {
  public:
    explicit PdfPages(QIODevice& device) : writer_(&device) {
        writer_.setTitle(QStringLiteral("Elicitation report"));
        writer_.setCreator(QString::fromLatin1(platform::kVersionLine));
        // The writer's own margins are zero because each text document brings its 2 cm; with both,
        // the margins would add up.
        writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        // At 300 dots per inch an A4 page is about 2480 by 3508 pixels, the units in which Print
        // lays out and draws. It has to be set before the page size is read there.
        writer_.setResolution(300);
        font_.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font_.setPointSizeF(10);
    }

    void Print(const QString& html, const std::vector<QByteArray>& images,
               const std::string& what) {
        // The painter is begun with the first part and stays active between parts, so that all of
        // them go into one PDF; End finishes it.
        if (!painter_.isActive() && !painter_.begin(&writer_)) {
            throw ReportError("the PDF could not be started");
        }
        QTextDocument text;
        text.setDefaultFont(font_);
        // Registered ahead of the text under the names Document::Plot wrote into it. They count
        // from 1, so images[0] is plot1.png.
        for (std::size_t i = 0; i < images.size(); ++i) {
            text.addResource(QTextDocument::ImageResource,
                             QUrl(QStringLiteral("plot%1.png").arg(i + 1)), images[i]);
        }
        // The pages laid out on the writer itself, 2 cm margins each side, so
        // that the headings are kept with what follows them on the very pages
        // that are printed.
        text.documentLayout()->setPaintDevice(&writer_);
        text.setHtml(html);
        // The layout takes frame margins in pixels at 96 per inch and scales
        // them to the writer's resolution; pages are in the writer's pixels.
        QTextFrameFormat frame = text.rootFrame()->frameFormat();
        frame.setMargin(2 / 2.54 * 96);
        // The same 2 cm in the writer's pixels: about 236 at 300 dots per inch, against about 75.6
        // in the frame's units above. It places the page number.
        const double margin = 2 / 2.54 * writer_.logicalDpiY();
        text.rootFrame()->setFrameFormat(frame);
        const QSizeF page(writer_.width(), writer_.height());
        // Setting the size is what cuts the layout into pages, so it comes before the headings are
        // checked against them.
        text.setPageSize(page);
        KeepHeadingsWithWhatFollows(text);

        painter_.setFont(text.defaultFont());
        const QFontMetricsF metrics(text.defaultFont(), &writer_);
        for (int index = 0; index < text.pageCount(); ++index) {
            // Beginning the painter has already opened the first page, so a new one is asked for
            // only from the second page of the whole report on.
            if (pages_ > 0 && !writer_.newPage()) {
                throw ReportError(what + ": its page could not be started");
            }
            ++pages_;
            // The layout is one tall strip of pages: with pages 3508 high, index 2 covers 7016 to
            // 10524. The translation brings that stretch to the top of the sheet.
            const QRectF view(QPointF(0, index * page.height()), page);
            painter_.save();
            painter_.translate(0, -view.top());
            // Set after the translation, so the rectangle is read in the strip's coordinates; the
            // other way round, pages after the first would be clipped away.
            painter_.setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = view;
            // The context starts from the application's palette, whose text is light on a dark
            // desktop and would vanish on white paper.
            context.palette.setColor(QPalette::Text, Qt::black);
            text.documentLayout()->draw(&painter_, context);
            // Undoes the translation and clip, since the page number below is placed in the
            // sheet's own coordinates.
            painter_.restore();
            // The page's number at the foot of its right margin, counted
            // through the whole report.
            const QString number = QString::number(pages_);
            // The number ends at the right margin, and its baseline lies one ascent and half a
            // line below the text area, inside the bottom margin.
            painter_.drawText(
                QPointF(page.width() - margin - metrics.horizontalAdvance(number),
                        page.height() - margin + metrics.ascent() + metrics.height() / 2),
                number);
        }
        if (!painter_.isActive()) throw ReportError(what + ": its pages could not be drawn");
    }

    void End() {
        // Ending the painter completes the file. It is done here rather than left to the
        // destructor, which could not report a failure; with nothing printed there is nothing to
        // end.
        if (painter_.isActive() && !painter_.end()) {
            throw ReportError("the PDF could not be finished");
        }
    }

  private:
    QPdfWriter writer_;
    // Declared after the writer, so it is destroyed first, while the device it paints on still
    // exists.
    QPainter painter_;
    QFont font_{QStringLiteral("Liberation Sans")};
    int pages_ = 0;
};

// Writes the PDF to `device`, part by part as Build hands the parts on.
void WritePdf(const ReportSource& source, QIODevice& device) {
    PdfPages pages(device);
    // The returned document is dropped, as its parts have been printed by then.
    Build(source, Flavour::Print,
          [&pages](const QString& html, const std::vector<QByteArray>& images,
                   const std::string& what) {
              // Running out of memory is turned into an error that names the part; errors raised
              // by Print pass through with their own text.
              try {
                  pages.Print(html, images, what);
              } catch (const std::bad_alloc&) {
                  throw ReportError(what + ": there is not memory enough for its pages");
              }
          });
    pages.End();
}

}  // namespace

// Goes by what follows the last dot, in any case: "trial.v2.PDF" is a PDF, and a name without a
// suffix gives no kind.
std::optional<ReportKind> ReportKindFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) return ReportKind::Html;
    if (suffix == QLatin1String("pdf")) return ReportKind::Pdf;
    return std::nullopt;
}

QByteArray ReportHtml(const ReportSource& source) {
    return Build(source, Flavour::Browser).html.toUtf8();
}

void WriteReport(const ReportSource& source, const QString& path) {
    const std::optional<ReportKind> kind = ReportKindFor(path);
    // Checked before ReplaceFile is called, so a name with another ending stops before any fitting
    // or writing.
    if (!kind) {
        throw ReportError(path.toStdString() +
                          ": a report is written as HTML or PDF; the file name must end in "
                          ".html or .pdf");
    }
    // The callback returns 0 or an errno, and an empty reason from ReplaceFile means the report
    // was written.
    const std::string reason = platform::ReplaceFile(path.toStdString(), [&](int fd) {
        if (*kind == ReportKind::Html) {
            const QByteArray bytes = ReportHtml(source);
            return platform::WriteAll(fd, bytes.constData(),
                                      static_cast<std::size_t>(bytes.size()));
        }
        FileDescriptorDevice device(fd);
        try {
            WritePdf(source, device);
        } catch (const ReportError& error) {
            // Leaves as an exception and so bypasses the check of the reason below; the path and
            // the opening words are therefore added here.
            throw ReportError(path.toStdString() + ": cannot write the report: " + error.what());
        } catch (const std::bad_alloc&) {
            throw ReportError(path.toStdString() +
                              ": cannot write the report: there is not memory enough");
        }
        // The device remembers a failed write even if the printing itself raised no error, so its
        // errno decides whether the file counts as written.
        return device.Error();
    });
    if (!reason.empty()) {
        throw ReportError(path.toStdString() + ": cannot write the report: " + reason);
    }
}

}  // namespace report
