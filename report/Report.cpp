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
#include <QSaveFile>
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
constexpr QSize kPrintPlotSize{630, 370};
// The PDF's plots have this many pixels per CSS pixel (about 190 dots per
// inch at the printed size).
constexpr int kPdfPlotScale = 2;

enum class Flavour { Browser, Print };

QString Html(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
}

QString Html(const QString& text) {
    return text.toHtmlEscaped();
}

// A number as the report writes it: six significant digits, the point as
// the decimal separator (as in the model code below it).
QString Num(double v, int digits = fit::kCodeDigits) {
    return QString::fromStdString(platform::FormatGeneral(v, digits, '.'));
}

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

plot::Colors PlotColors() {
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return plot::ColorsFor(palette);
}

QFont PlotFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(13);
    return font;
}

// The session fitted and pooled, with the prior it chose as a fit result
// for the model-code formats.
struct SessionFits {
    session::PooledSession pooled;
    // The log pool as a result (session::LogPoolResult).
    std::optional<fit::FitResult> logPool;
    std::optional<fit::FitResult> chosen;
    std::string chosenName;
};

SessionFits FitSession(const session::Session& session) {
    SessionFits fits;
    fits.pooled = session::PoolSession(session, fit::FitOptions{.sensitivity = true});
    if (fits.pooled.logPool) fits.logPool = session::LogPoolResult(*fits.pooled.logPool);
    fits.chosen = session::ChosenFit(session, fits.pooled);
    fits.chosenName = session::PriorName(session);
    return fits;
}

using Painting = std::function<void(QPainter&, const QRectF&)>;

class Document {
  public:
    explicit Document(Flavour flavour) : flavour_(flavour) {}

    QString html;

    const std::vector<QImage>& Images() const { return images_; }

    // The plot in the document: inline SVG for a browser, an image resource
    // for the PDF.
    void Plot(const Painting& paint, const QString& title) {
        if (flavour_ == Flavour::Browser) {
            html += QStringLiteral("<div class=\"plot\">") + Svg(paint, title) +
                    QStringLiteral("</div>\n");
            return;
        }
        QImage image(kPrintPlotSize * kPdfPlotScale, QImage::Format_RGB32);
        image.setDevicePixelRatio(kPdfPlotScale);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(PlotFont());
            paint(painter, QRectF(QPointF(0, 0), QSizeF(kPrintPlotSize)));
        }
        images_.push_back(image);
        html += QStringLiteral(
                    "<p><img src=\"plot%1.png\" width=\"%2\" height=\"%3\" alt=\"%4\"/></p>\n")
                    .arg(images_.size())
                    .arg(kPrintPlotSize.width())
                    .arg(kPrintPlotSize.height())
                    .arg(Html(title));
    }

  private:
    static QString Svg(const Painting& paint, const QString& title) {
        QString text =
            QString::fromUtf8(plot::SvgDocument(kPlotSize, title, [&paint](QPainter& painter) {
                painter.setFont(PlotFont());
                paint(painter, QRectF(QPointF(0, 0), QSizeF(kPlotSize)));
            }));
        // Inline, the document's own declaration stands for the file's, and
        // the picture scales down with a narrow page.
        text.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>\\s*")));
        text.replace(
            QRegularExpression(QStringLiteral("(<svg[^>]*?) width=\"[^\"]*\" height=\"[^\"]*\"")),
            QStringLiteral("\\1 width=\"%1\" height=\"%2\" style=\"max-width:100%;height:auto\"")
                .arg(kPlotSize.width())
                .arg(kPlotSize.height()));
        return text.trimmed();
    }

    Flavour flavour_;
    std::vector<QImage> images_;
};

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

QString ShapeTable(const fit::FitResult& r) {
    QString t = TableStart();
    t += Row({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("m = a/(a + b)"),
              QStringLiteral("n = a + b"), QStringLiteral("method")},
             true);
    t += Row({Num(r.a), Num(r.b), Num(r.m), Num(r.n), Html(r.method)});
    return t + QStringLiteral("</table>\n");
}

bool InPercent(fit::JudgementKind kind) {
    return kind == fit::JudgementKind::Quantile || kind == fit::JudgementKind::Median ||
           kind == fit::JudgementKind::Within;
}

// What was asked beside what the fit gives, one judgement a row.
QString JudgementTable(const QString& what, const std::vector<QString>& stated,
                       const fit::FitResult& r) {
    QString t = TableStart();
    t += Row({QStringLiteral("#"), what, QStringLiteral("asked"), QStringLiteral("fitted"),
              QStringLiteral("miss"), QString()},
             true);
    for (std::size_t i = 0; i < stated.size(); ++i) {
        QStringList cells{QString::number(i + 1), QStringLiteral("<code>%1</code>").arg(stated[i])};
        const fit::JudgementResult* found = nullptr;
        for (const fit::JudgementResult& j : r.judgements) {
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

void ExpertSection(Document& doc, const session::Session& session, const SessionFits& fits,
                   std::size_t e) {
    const session::Expert& expert = session.experts[e];
    const fit::FitResult& r = fits.pooled.experts[e];
    doc.html += QStringLiteral("<h2>Expert %1: %2</h2>\n").arg(e + 1).arg(Html(expert.name));
    doc.html += TextBlock(expert.notes, QStringLiteral("No notes."));
    std::vector<QString> stated;
    for (const fit::Judgement& j : expert.judgements) stated.push_back(Html(fit::JudgementText(j)));
    doc.html += QStringLiteral("<h3>Judgements and fit</h3>\n");
    doc.html += JudgementTable(QStringLiteral("judgement as stated"), stated, r);
    if (fit::HasSolution(r.outcome)) doc.html += ShapeTable(r);
    doc.html += Verdict(r);
    doc.html += Alternatives(r);
    doc.html += SensitivitySection(r);
    if (fit::HasSolution(r.outcome) && r.fitted) {
        const fit::JudgementSet set = session::ExpertSet(expert);
        const plot::Colors colors = PlotColors();
        doc.Plot(
            [&](QPainter& painter, const QRectF& rect) {
                plot::PaintJudgementFit(painter, rect, r, set, plot::View::Density, colors);
            },
            QStringLiteral("The fit of %1").arg(QString::fromStdString(expert.name)));
        doc.html += QStringLiteral(
                        "<p class=\"quiet\">The density of Beta(%1, %2), with every judgement "
                        "marked as in the Judgements window.</p>\n")
                        .arg(Num(r.a), Num(r.b));
    }
}

QString Weight(const session::Session& session, std::size_t e, double total) {
    return Num(session.experts[e].weight / total);
}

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
        for (const plot::Point& pt : c.points) xs.push_back(pt.x);
        overlay.curves.push_back({QString::fromStdString(session.experts[pool.pooled[i]].name),
                                  c.points, plot::OverlayColor(i), Qt::SolidLine, 1.8});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    plot::OverlayCurve linear{QStringLiteral("linear pool"), {}, Qt::black, Qt::SolidLine, 3.0};
    for (double x : xs) {
        const double y = pool.linear->Density(x);
        if (std::isfinite(y))
            linear.points.push_back({x, std::min(y, overlay.height)});
        else
            linear.points.push_back({x, overlay.height});
    }
    overlay.curves.push_back(linear);
    auto beta = [&](const std::optional<fit::FitResult>& r, const QString& label,
                    Qt::PenStyle style) {
        if (!r || !fit::HasSolution(r->outcome)) return;
        const plot::DensityCurve c = plot::SampleDensity(static_cast<double>(r->a),
                                                         static_cast<double>(r->b), frame.range.x);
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
    if (!pool.linear) {
        doc.html += QStringLiteral("<p>No pool: no expert's judgements give a fit.</p>\n");
        return;
    }
    double total = 0;
    for (std::size_t e : pool.pooled) total += session.experts[e].weight;
    QStringList who;
    for (std::size_t e : pool.pooled) {
        who << QStringLiteral("%1 (weight %2)")
                   .arg(Html(session.experts[e].name), Weight(session, e, total));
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
        if (fit::HasSolution(pool.closestBeta->outcome)) doc.html += ShapeTable(*pool.closestBeta);
        doc.html += Verdict(*pool.closestBeta);
        std::vector<QString> stated;
        for (const fit::Judgement& j : session::ClosestBetaJudgements(*pool.linear).judgements) {
            stated.push_back(QStringLiteral("q %1 %2").arg(Num(j.percent.value), Num(j.x.value)));
        }
        doc.html += JudgementTable(QStringLiteral("pool quantile"), stated, *pool.closestBeta);
    }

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
        if (!fit::IsCode(info.format)) continue;
        const std::string code = fit::FormatFit(*fits.chosen, info.format);
        doc.html += Row(
            {Html(info.label),
             QStringLiteral("<pre>%1</pre>").arg(Html(QString::fromStdString(code).trimmed()))});
    }
    doc.html += QStringLiteral("</table>\n");
}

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

Document Build(const ReportSource& source, Flavour flavour) {
    const session::Session& session = *source.session;
    const SessionFits fits = FitSession(session);
    Document doc(flavour);
    const QString title = source.sessionName.isEmpty()
                              ? QStringLiteral("Elicitation report")
                              : QStringLiteral("Elicitation report: %1").arg(source.sessionName);
    doc.html += QStringLiteral(
                    "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n"
                    "<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n")
                    .arg(Html(title));
    doc.html += Style(flavour);
    doc.html += QStringLiteral("</head>\n<body>\n<h1>%1</h1>\n").arg(Html(title));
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
        double total = 0;
        for (const session::Expert& e : session.experts) total += e.weight;
        doc.html += TableStart();
        doc.html += Row({QStringLiteral("expert"), QStringLiteral("weight"), QStringLiteral("a"),
                         QStringLiteral("b"), QStringLiteral("m"), QStringLiteral("n"),
                         QStringLiteral("verdict")},
                        true);
        for (std::size_t e = 0; e < session.experts.size(); ++e) {
            const fit::FitResult& r = fits.pooled.experts[e];
            const bool solved = fit::HasSolution(r.outcome);
            doc.html += Row({Html(session.experts[e].name), Weight(session, e, total),
                             solved ? Num(r.a) : QString(), solved ? Num(r.b) : QString(),
                             solved ? Num(r.m) : QString(), solved ? Num(r.n) : QString(),
                             Html(fit::OutcomeName(r.outcome))});
        }
        doc.html += QStringLiteral("</table>\n");
    }
    for (std::size_t e = 0; e < session.experts.size(); ++e) ExpertSection(doc, session, fits, e);
    PoolSection(doc, session, fits);
    PriorSection(doc, fits);
    doc.html += QStringLiteral("</body>\n</html>\n");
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
        return static_cast<int>(std::floor((bottom ? r.bottom() - 1 : r.top()) / pageHeight));
    };
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0) continue;
        const QTextBlock next = block.next();
        if (!next.isValid() || page(block, false) == page(next, true)) continue;
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).mergeBlockFormat(format);
    }
}

QByteArray Pdf(const ReportSource& source) {
    const Document doc = Build(source, Flavour::Print);
    QTextDocument text;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(10);
    text.setDefaultFont(font);
    for (std::size_t i = 0; i < doc.Images().size(); ++i) {
        text.addResource(QTextDocument::ImageResource,
                         QUrl(QStringLiteral("plot%1.png").arg(i + 1)), doc.Images()[i]);
    }
    text.setHtml(doc.html);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("Elicitation report"));
    writer.setCreator(QString::fromLatin1(platform::kVersionLine));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setResolution(300);
    // The pages laid out on the writer itself, 2 cm margins each side, so
    // that the headings are kept with what follows them on the very pages
    // that are printed.
    text.documentLayout()->setPaintDevice(&writer);
    // The layout takes frame margins in pixels at 96 per inch and scales them
    // to the writer's resolution; pages are in the writer's pixels.
    QTextFrameFormat frame = text.rootFrame()->frameFormat();
    frame.setMargin(2 / 2.54 * 96);
    const double margin = 2 / 2.54 * writer.logicalDpiY();
    text.rootFrame()->setFrameFormat(frame);
    const QSizeF page(writer.width(), writer.height());
    text.setPageSize(page);
    KeepHeadingsWithWhatFollows(text);

    QPainter painter(&writer);
    painter.setFont(text.defaultFont());
    const QFontMetricsF metrics(text.defaultFont(), &writer);
    for (int index = 0; index < text.pageCount(); ++index) {
        if (index > 0) writer.newPage();
        const QRectF view(QPointF(0, index * page.height()), page);
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        text.documentLayout()->draw(&painter, context);
        painter.restore();
        // The page's number at the foot of its right margin.
        const QString number = QString::number(index + 1);
        painter.drawText(QPointF(page.width() - margin - metrics.horizontalAdvance(number),
                                 page.height() - margin + metrics.ascent() + metrics.height() / 2),
                         number);
    }
    return pdf;
}

}  // namespace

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
    if (!kind) {
        throw ReportError(path.toStdString() +
                          ": a report is written as HTML or PDF; the file name must end in "
                          ".html or .pdf");
    }
    const QByteArray bytes = *kind == ReportKind::Html ? ReportHtml(source) : Pdf(source);
    // QSaveFile writes a temporary file beside the target, flushes it to the
    // disk and renames it over the target on commit; on failure the target
    // is left as it was.
    QSaveFile file(path);
    auto fail = [&] {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw ReportError(path.toStdString() +
                          ": cannot write the report: " + reason.toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    if (file.write(bytes) != bytes.size()) fail();
    if (!file.commit()) fail();
}

}  // namespace report
