// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/RoulettePage.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <boost/math/distributions/beta.hpp>
#include <cmath>

#include "fit/JudgementFit.h"
#include "platform/NumberText.h"
#include "plot/JudgementPlot.h"

namespace judgements {
namespace {

// Lets an expert place chips in bins and shows how well a fitted beta matches them. A click or key
// in the grid reaches Place, which builds a new list of judgements and hands it to OnEdit; the
// chips on screen change when Show is then given the edited document. Show splits the expert's
// judgements into the first roulette and the others, fills the grid and asks for a fit, whose
// answer lands in fit_ and is drawn by ShowFit. While at_ is empty no roulette is placed, and the
// range and bin controls shape the grid.
constexpr double kMissedRed[] = {0xC0, 0x20, 0x20};

QColor MissedColor() {
    return QColor(static_cast<int>(kMissedRed[0]), static_cast<int>(kMissedRed[1]),
                  static_cast<int>(kMissedRed[2]));
}

QString Number(double v, int digits = 6) {
    return QString::fromStdString(platform::NumberText(v, '.', digits));
}

QString ChipsText(double v) {
    return QString::fromStdString(platform::FixedText(v, 1, '.'));
}

// The upper edge is read at bin + 1, so `bin` must be at most edges.size() - 2.
QString BinText(const std::vector<double>& edges, std::size_t bin) {
    return Number(edges[bin]) + QStringLiteral(" to ") + Number(edges[bin + 1]);
}

// The bins, their chips and the fit's, for a screen reader.
QString Description(const RouletteGrid::Content& c) {
    QStringList bins;
    // A bin needs an edge on both sides, so the last edge starts none. The fitted counts and
    // misses are tested apart, as they are empty while there is no fit.
    for (std::size_t i = 0; i < c.chips.size() && i + 1 < c.edges.size(); ++i) {
        QString text = QStringLiteral("bin %1 (%2): %3 %4")
                           .arg(i + 1)
                           .arg(BinText(c.edges, i))
                           .arg(c.chips[i])
                           .arg(c.chips[i] == 1 ? QStringLiteral("chip") : QStringLiteral("chips"));
        if (i < c.fitted.size()) {
            text += QStringLiteral(", fitted %1").arg(ChipsText(c.fitted[i]));
            if (i < c.missed.size() && c.missed[i]) text += QStringLiteral(", missed");
        }
        bins << text;
    }
    // Bins are counted from 0 in the code and from 1 in what is read out.
    return QStringLiteral("Chips in bins; bin %1 chosen. ").arg(c.chosen + 1) +
           bins.join(QStringLiteral("; ")) + QLatin1Char('.');
}

}  // namespace

RouletteGrid::RouletteGrid(QWidget* parent) : QWidget(parent) {
    // Focus by Tab and by click, without which keyPressEvent would get no keys.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Roulette grid"));
}

void RouletteGrid::Set(Content content) {
    content_ = std::move(content);
    // Keeps the chosen bin within the new grid: with bin 8 chosen, a change to 5 bins leaves bin
    // 4. Show relies on this when it carries the old choice over.
    if (!content_.chips.empty())
        content_.chosen = std::min(content_.chosen, content_.chips.size() - 1);
    setAccessibleDescription(Description(content_));
    update();
}

// The room left for the columns: the left margin holds a three-digit chip count, the bottom one a
// line of edge labels. Painting and hit testing both use it, so they stay in step.
QRectF RouletteGrid::Area() const {
    const QFontMetricsF fm(font());
    return QRectF(QPointF(fm.horizontalAdvance(QStringLiteral("000")) + 10, 8),
                  QPointF(width() - 12, height() - fm.height() - 10));
}

// The chip count at the top of the scale. One above the tallest column leaves room for the next
// chip, and a tenth more is added before rounding up: 4 chips give 5, then 5.5, then 6. An empty
// grid gets 2.
double RouletteGrid::Top() const {
    double top = 1;
    for (const int c : content_.chips) top = std::max(top, c + 1.0);
    for (const double f : content_.fitted) top = std::max(top, f);
    return std::ceil(top * 1.1);
}

// Turns a widget x back into a value on the range, the inverse of xAt in paintEvent. A point right
// on a shared edge goes to the left bin, the first that matches; one beyond either end gives no
// bin.
std::optional<std::size_t> RouletteGrid::BinAt(double x) const {
    const auto& e = content_.edges;
    if (e.size() < 2) return std::nullopt;
    const QRectF area = Area();
    const double v = e.front() + (x - area.left()) / area.width() * (e.back() - e.front());
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
        if (v >= e[i] && v <= e[i + 1]) return i;
    }
    return std::nullopt;
}

// In widget coordinates; needs a bin with both its edges present.
QPointF RouletteGrid::ColumnCentre(std::size_t bin) const {
    const auto& e = content_.edges;
    const QRectF area = Area();
    const double mid = (e[bin] + e[bin + 1]) / 2;
    return {area.left() + (mid - e.front()) / (e.back() - e.front()) * area.width(),
            area.center().y()};
}

void RouletteGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(rect(), palette().base());
    const auto& e = content_.edges;
    // Without two edges there is no bin, and the scales below could not be worked out.
    if (e.size() < 2) return;
    const QRectF area = Area();
    const double top = Top();
    // Places by value, not by bin number, so bins of unequal width get columns of unequal width.
    const auto xAt = [&](double v) {
        return area.left() + (v - e.front()) / (e.back() - e.front()) * area.width();
    };
    const auto yAt = [&](double chips) { return area.bottom() - chips / top * area.height(); };
    const QFontMetricsF fm(font());
    // Chip lines across, and the scale.
    p.setPen(QPen(palette().mid().color(), 1));
    // Keeps the lines to about seven: a tallest column of 20 chips gives a top of 24 and a step of
    // 4, so lines at 0, 4 and so on up to 24.
    const int step = std::max(1, static_cast<int>(std::ceil(top / 6)));
    for (int c = 0; c <= top; c += step) {
        p.drawLine(QPointF(area.left(), yAt(c)), QPointF(area.right(), yAt(c)));
        p.setPen(palette().text().color());
        const QString label = QString::number(c);
        p.drawText(
            QPointF(area.left() - 6 - fm.horizontalAdvance(label), yAt(c) + fm.ascent() / 2 - 1),
            label);
        // Back to the pale pen, or the next line across would take the text's colour.
        p.setPen(QPen(palette().mid().color(), 1));
    }
    // The columns: chips as stacked squares, the chosen one shaded.
    const QColor chipColor = plot::JudgementColor(0);
    for (std::size_t i = 0; i + 1 < e.size() && i < content_.chips.size(); ++i) {
        const QRectF column(QPointF(xAt(e[i]), area.top()), QPointF(xAt(e[i + 1]), area.bottom()));
        if (i == content_.chosen) {
            // The shade differs with focus, so that one can see whether the keys act on this grid.
            p.fillRect(column, hasFocus() ? palette().highlight().color().lighter(170)
                                          : palette().alternateBase().color());
        }
        for (int c = 0; c < content_.chips[i]; ++c) {
            // Inset by 2 pixels at the sides and 1 above and below, so stacked chips stay apart.
            const QRectF chip(QPointF(column.left() + 2, yAt(c + 1) + 1),
                              QPointF(column.right() - 2, yAt(c) - 1));
            p.setPen(QPen(chipColor.darker(130), 1));
            p.setBrush(chipColor);
            p.drawRect(chip);
        }
        // With the chip's brush still set, drawing the column's outline would fill it and cover
        // the chips.
        p.setBrush(Qt::NoBrush);
        const bool missed = i < content_.missed.size() && content_.missed[i];
        p.setPen(missed ? QPen(MissedColor(), 2.6) : QPen(palette().mid().color(), 1));
        p.drawRect(column);
    }
    // The fitted chips per bin: a step over each column, and the density
    // scaled to chips per bin over bins of equal width.
    if (!content_.fitted.empty()) {
        const QColor curve(0x00, 0x72, 0xB2);
        p.setPen(QPen(curve, 2.2));
        for (std::size_t i = 0; i < content_.fitted.size() && i + 1 < e.size(); ++i) {
            p.drawLine(QPointF(xAt(e[i]), yAt(content_.fitted[i])),
                       QPointF(xAt(e[i + 1]), yAt(content_.fitted[i])));
        }
        // The mean bin width. One factor turns density into chips per bin only if all bins share
        // it, so the curve is left out when a width differs from the mean by 1e-9 or more.
        const double width = (e.back() - e.front()) / static_cast<double>(e.size() - 1);
        bool equal = true;
        for (std::size_t i = 0; i + 1 < e.size(); ++i) {
            equal = equal && std::abs(e[i + 1] - e[i] - width) < 1e-9;
        }
        int total = 0;
        for (const int c : content_.chips) total += c;
        if (content_.beta && equal) {
            const boost::math::beta_distribution<double> beta(content_.beta->first,
                                                              content_.beta->second);
            QPolygonF curve;
            const int n = static_cast<int>(area.width());
            for (int k = 0; k <= n; ++k) {
                // Kept off 0 and 1, where the density of a beta with a parameter below 1 has no
                // bound.
                const double x =
                    std::clamp(e.front() + (e.back() - e.front()) * k / n, 1e-9, 1 - 1e-9);
                // Density times width is roughly the share of a bin, and times the total its
                // chips: a density of 2 with 20 chips and bins of 0.1 gives 4. Peaks above the
                // scale are cut at its top.
                const double chips = boost::math::pdf(beta, x) * total * width;
                curve << QPointF(xAt(x), yAt(std::min(chips, top)));
            }
            p.setPen(QPen(QColor(0x00, 0x72, 0xB2), 1.4, Qt::DashLine));
            p.drawPolyline(curve);
        }
    }
    // The edges under the axis, as many as fit.
    p.setPen(palette().text().color());
    // Far to the left, so that the first label is drawn whatever its place.
    double lastRight = -1e9;
    for (std::size_t i = 0; i < e.size(); ++i) {
        const QString label = Number(e[i], 4);
        const double w = fm.horizontalAdvance(label);
        // Centred under its edge, but pushed inwards at the ends so that it is not cut off.
        const double x = std::clamp(xAt(e[i]) - w / 2, 0.0, width() - w);
        // Less than 6 pixels from the last label drawn: left out. lastRight stays as it was, so
        // the next label is measured against one that is there.
        if (x < lastRight + 6) continue;
        p.drawText(QPointF(x, area.bottom() + 4 + fm.ascent()), label);
        lastRight = x + w;
    }
}

void RouletteGrid::mousePressEvent(QMouseEvent* event) {
    const auto bin = BinAt(event->position().x());
    if (!bin) return;
    setFocus(Qt::MouseFocusReason);
    // The right button, or Shift with the left, takes a chip off.
    const bool off =
        event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    // Choosing comes before placing, since placing can lead to a Show, which carries over the bin
    // chosen in the grid. A button other than left or right only chooses.
    if (OnChoose) OnChoose(*bin);
    if (OnPlace && (off || event->button() == Qt::LeftButton)) OnPlace(*bin, off ? -1 : 1);
}

void RouletteGrid::keyPressEvent(QKeyEvent* event) {
    const std::size_t count = content_.chips.size();
    // With no bins there is nothing to move or place, and the key goes on to the base class.
    if (count == 0) return QWidget::keyPressEvent(event);
    switch (event->key()) {
        case Qt::Key_Left:
            // At the first or last bin the key is still used up, but the choice does not move.
            if (content_.chosen > 0 && OnChoose) OnChoose(content_.chosen - 1);
            return;
        case Qt::Key_Right:
            if (content_.chosen + 1 < count && OnChoose) OnChoose(content_.chosen + 1);
            return;
        case Qt::Key_Up:
        case Qt::Key_Plus:
        // Plus shares its key with the equals sign on many keyboards, so this spares the Shift.
        case Qt::Key_Equal:
            if (OnPlace) OnPlace(content_.chosen, 1);
            return;
        case Qt::Key_Down:
        case Qt::Key_Minus:
            if (OnPlace) OnPlace(content_.chosen, -1);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

RoulettePage::RoulettePage(QWidget* parent)
    : QWidget(parent),
      fits_(
          *this, [](const fit::JudgementSet& set) { return fit::FitJudgements(set); },
          [this](const fit::JudgementSet&, const fit::FitResult& r) {
              // Stored first, since ShowFit draws from fit_.
              fit_ = r;
              ShowFit();
          }) {
    auto* layout = new QVBoxLayout(this);
    // Tight, so that on a small screen the page asks no more height than
    // the window's other pages.
    layout->setContentsMargins(4, 4, 4, 4);
    // The range on one line, the bins and chips on the next: narrow enough
    // that the page asks no more width than the plot beside the table.
    auto* controls = new QGridLayout;
    int column = 0;
    lo_ = new QDoubleSpinBox(this);
    hi_ = new QDoubleSpinBox(this);
    for (QDoubleSpinBox* box : {lo_, hi_}) {
        box->setRange(0, 1);
        box->setDecimals(3);
        box->setSingleStep(0.05);
    }
    hi_->setValue(1);
    lo_->setAccessibleName(QStringLiteral("Range from"));
    hi_->setAccessibleName(QStringLiteral("Range to"));
    bins_ = new QSpinBox(this);
    bins_->setRange(2, 50);
    bins_->setValue(10);
    bins_->setAccessibleName(QStringLiteral("Bins"));
    budget_ = new QSpinBox(this);
    budget_->setRange(1, 1000);
    budget_->setValue(20);
    budget_->setAccessibleName(QStringLiteral("Chips"));
    const auto add = [&](const QString& text, QWidget* w, int row) {
        auto* label = new QLabel(text, this);
        label->setBuddy(w);
        // `column` runs on across calls: the two pairs of row 0 bring it to 4, so the first pair
        // of row 1 starts again at 0 and the second goes on from 2.
        if (row == 1 && column > 3) column = 0;
        controls->addWidget(label, row, column++);
        controls->addWidget(w, row, column++);
    };
    add(QStringLiteral("&Range"), lo_, 0);
    add(QStringLiteral("to"), hi_, 0);
    add(QStringLiteral("&Bins"), bins_, 1);
    add(QStringLiteral("C&hips"), budget_, 1);
    // Column 4 holds no widget and takes the spare width, which keeps the controls together at the
    // left.
    controls->setColumnStretch(4, 1);
    layout->addLayout(controls);
    grid_ = new RouletteGrid(this);
    layout->addWidget(grid_, 1);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    // The status can contain the fit's note, which must be shown as it is and not read as markup.
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_);

    grid_->OnPlace = [this](std::size_t bin, int by) { Place(bin, by); };
    // Choosing a bin changes only what the grid shows; no judgement is edited and no fit asked
    // for.
    grid_->OnChoose = [this](std::size_t bin) {
        RouletteGrid::Content c = grid_->Shown();
        c.chosen = bin;
        grid_->Set(std::move(c));
    };
    // Connected only now, when the boxes have their starting values and grid_ and status_ exist,
    // because GridChanged uses them all. The call at the end then makes the first grid.
    const auto gridChanged = [this] { GridChanged(); };
    connect(lo_, &QDoubleSpinBox::valueChanged, this, gridChanged);
    connect(hi_, &QDoubleSpinBox::valueChanged, this, gridChanged);
    connect(bins_, &QSpinBox::valueChanged, this, gridChanged);
    // The budget shapes no bin, so only the status has to follow it.
    connect(budget_, &QSpinBox::valueChanged, this, [this] { ShowFit(); });
    GridChanged();
}

RoulettePage::~RoulettePage() = default;

// The grid's content is where the page keeps the chip counts; Place, Refit and Status all start
// from it.
std::vector<int> RoulettePage::Chips() const {
    return grid_->Shown().chips;
}

std::size_t RoulettePage::Chosen() const {
    return grid_->Shown().chosen;
}

std::vector<double> RoulettePage::Edges() const {
    std::vector<double> out;
    for (const fit::JudgementNumber& e : edges_) out.push_back(e.value);
    return out;
}

// The grid the controls set, while no chip is placed.
void RoulettePage::GridChanged() {
    // With a roulette placed, the edges are those of the judgement and must not be rebuilt from
    // the controls.
    if (at_) return;
    double lo = lo_->value();
    double hi = hi_->value();
    if (!(lo < hi)) hi = std::min(1.0, lo + 0.01);
    const int n = bins_->value();
    edges_.clear();
    // n bins have n + 1 edges: 0 to 1 in 10 bins gives eleven. Each is worked out from `lo`
    // afresh, so rounding does not add up along the range.
    for (int i = 0; i <= n; ++i) {
        edges_.push_back(fit::MakeJudgementNumber(lo + (hi - lo) * i / n, 6));
    }
    RouletteGrid::Content c;
    c.edges = Edges();
    c.chips.assign(static_cast<std::size_t>(n), 0);
    c.chosen = std::min(grid_->Shown().chosen, c.chips.size() - 1);
    grid_->Set(std::move(c));
    // The last fit answered chips that this empty grid no longer has.
    fit_.reset();
    ShowFit();
}

// Joins the given counts with the edges in edges_, so the two must describe the same number of
// bins.
fit::Judgement RoulettePage::Roulette(const std::vector<int>& chips) const {
    fit::Judgement j;
    j.kind = fit::JudgementKind::Roulette;
    j.edges = edges_;
    for (const int c : chips) j.chips.push_back(fit::MakeJudgementNumber(c, 10));
    return j;
}

// Works on a copy of the counts and leaves the grid alone. A chip beyond the budget, one taken
// from an empty bin, or a bin outside the grid changes nothing.
void RoulettePage::Place(std::size_t bin, int by) {
    std::vector<int> chips = Chips();
    if (bin >= chips.size()) return;
    int placed = 0;
    for (const int c : chips) placed += c;
    if (by > 0 && placed >= budget_->value()) return;  // none left to place
    if (by < 0 && chips[bin] == 0) return;
    chips[bin] += by;
    placed += by;
    std::vector<fit::Judgement> judgements = others_;
    // When the last chip goes, no roulette is put back, so the judgement itself leaves the list.
    if (placed > 0) {
        // Puts the roulette back where it stood: for A, roulette, B, others_ is A, B and at_ is 1.
        // For a first chip at_ is empty and the roulette goes at the end.
        const std::size_t at = std::min(at_.value_or(judgements.size()), judgements.size());
        judgements.insert(judgements.begin() + static_cast<std::ptrdiff_t>(at), Roulette(chips));
    }
    // Last, because the handler may call Show, which replaces others_ and at_.
    if (OnEdit) OnEdit(std::move(judgements));
}

void RoulettePage::Show(const session::Document& document, int current) {
    others_.clear();
    at_.reset();
    std::optional<fit::Judgement> roulette;
    // A negative or too large `current` means no expert: the grid is then empty and others_ holds
    // nothing.
    if (current >= 0 && static_cast<std::size_t>(current) < document.ExpertCount()) {
        const auto& list = document.ExpertAt(static_cast<std::size_t>(current)).judgements;
        for (const fit::Judgement& j : list) {
            // Only the first roulette is edited here; a later one is kept among the others, so an
            // edit does not lose it.
            if (j.kind == fit::JudgementKind::Roulette && !roulette) {
                // Everything before it went into others_, so that count is also its index in the
                // full list.
                at_ = others_.size();
                roulette = j;
            } else {
                others_.push_back(j);
            }
        }
    }
    const bool placed = roulette.has_value();
    // Locked while chips are placed, since the chips were given for these very edges.
    for (QWidget* w : std::initializer_list<QWidget*>{lo_, hi_, bins_}) w->setEnabled(!placed);
    if (!placed) {
        // Rebuilds the grid only because at_ was reset above.
        GridChanged();
        return;
    }
    edges_ = roulette->edges;
    RouletteGrid::Content c;
    c.edges = Edges();
    for (const fit::JudgementNumber& n : roulette->chips)
        c.chips.push_back(static_cast<int>(n.value));
    c.chosen = grid_->Shown().chosen;
    int total = 0;
    for (const int n : c.chips) total += n;
    // A document with 25 chips raises a budget of 20 to 25, up to the box's limit of 1000. The
    // change signal runs ShowFit at once, while the grid still has its earlier content; the calls
    // below then bring in the new.
    if (total > budget_->value()) budget_->setValue(total);
    // Must come before Refit, which reads the chips back from the grid.
    grid_->Set(std::move(c));
    Refit();
}

// Asks for a fit of all the expert's judgements together, with the roulette in its own place among
// them.
void RoulettePage::Refit() {
    fit::JudgementSet set{others_};
    const std::size_t at = std::min(at_.value_or(set.judgements.size()), set.judgements.size());
    set.judgements.insert(set.judgements.begin() + static_cast<std::ptrdiff_t>(at),
                          Roulette(Chips()));
    fits_.Ask(std::move(set));
    // Until the new answer replaces it, fit_ holds the last one, and that is what is drawn.
    ShowFit();
}

void RoulettePage::ShowFit() {
    RouletteGrid::Content c = grid_->Shown();
    // Cleared whatever follows, so that without a usable fit no curve or red outline of an earlier
    // one is left.
    c.fitted.clear();
    c.missed.clear();
    c.beta.reset();
    if (fit_ && at_ && fit::HasSolution(fit_->outcome)) {
        for (const fit::JudgementResult& r : fit_->judgements) {
            // An answer with another number of bins belongs to a different grid and is passed
            // over.
            if (r.kind != fit::JudgementKind::Roulette || r.bins.size() != c.chips.size()) continue;
            for (const fit::JudgementResult::Bin& bin : r.bins) {
                c.fitted.push_back(bin.fitted);
                c.missed.push_back(!bin.met);
            }
            c.beta = std::pair{static_cast<double>(fit_->a), static_cast<double>(fit_->b)};
        }
    }
    // The grid comes first, as Status reads the chips and the missed bins back from it.
    grid_->Set(std::move(c));
    status_->setText(Status());
}

QString RoulettePage::Status() const {
    const RouletteGrid::Content& c = grid_->Shown();
    int placed = 0;
    for (const int n : c.chips) placed += n;
    QString text = QStringLiteral("Chips left: %1 of %2.")
                       .arg(budget_->value() - placed)
                       .arg(budget_->value());
    if (placed == 0) {
        return text +
               QStringLiteral(" Set the range and the bins, then click a column to place a chip.");
    }
    // Chips are placed but no answer has come yet.
    if (!fit_ || !at_) return text + QStringLiteral(" Fitting\u2026");
    if (!fit::HasSolution(fit_->outcome)) {
        return text + QStringLiteral(" No fit: ") + QString::fromStdString(fit_->note);
    }
    text += QStringLiteral(" Fitted Beta(%1, %2), %3.")
                .arg(Number(static_cast<double>(fit_->a)), Number(static_cast<double>(fit_->b)),
                     QString::fromUtf8(fit::OutcomeName(fit_->outcome).data()));
    // Taken from the same flags that outline the columns in red, so text and picture name the same
    // bins.
    QStringList missed;
    for (std::size_t i = 0; i < c.missed.size(); ++i) {
        if (c.missed[i]) missed << BinText(c.edges, i);
    }
    if (!missed.isEmpty()) {
        text += QStringLiteral(" Missed bins (outlined in red): ") +
                missed.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    return text;
}

}  // namespace judgements
