// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/PoolPage.h"
#include "judgements/WindowLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "fit/FitText.h"
#include "judgements/FittedLabel.h"
#include "platform/NumberText.h"
#include "plot/PoolPainter.h"

namespace judgements {
namespace {

// Draws the pooled experts' Beta curves with the pools made of them, writes the pool's numbers
// below and lets the user choose the session's prior. Show is the way in: it refills the choice
// box, hands copies of the pool and the names to PoolView, then composes the text. PoolView keeps
// no finished curves and builds the overlay anew at each paint. A pick leaves only through
// OnChoose and is not recorded here, so plot and text follow it when Show is next called with the
// changed document. SamePool tells apart the edits that alter a pool's input from those that do
// not.
QString Short(double value) {
    return QString::fromStdString(
        platform::NumberText(value, platform::DecimalSeparator(), platform::kShortDigits));
}

}  // namespace

// The experts' curves with the linear pool's, each named in the legend.
class PoolView : public QWidget {
  public:
    explicit PoolView(QWidget* parent) : QWidget(parent) {
        // Keyboard focus can reach the plot, whose accessible description carries the pool's
        // numbers.
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

    // Everything is copied, so a repaint can come at any later time. The names are in the
    // session's order of experts, not the pool's.
    void SetPool(const std::optional<session::PooledSession>& pool, std::vector<QString> names,
                 plot::View view, const session::ChosenPrior& chosen) {
        pool_ = pool;
        names_ = std::move(names);
        view_ = view;
        chosen_ = chosen;
        // Every curve's whole name, whatever room the legend has.
        QStringList legend;
        // The same test as in paintEvent, because MakeOverlay dereferences the pool and its linear
        // part unchecked. When it fails the legend stays empty, which also clears the old tooltip.
        if (pool_ && pool_->linear && pool_->pooled.size() >= 2)
            for (const plot::OverlayCurve& c : MakeOverlay().curves) legend << plot::LegendName(c);
        setToolTip(legend.join(QLatin1Char('\n')));
        update();
    }

    QSize sizeHint() const override { return {640, 400}; }
    QSize minimumSizeHint() const override { return {kPlotLeastWidth, 120}; }

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        // A pool of a single expert gets the hint too, though Show still writes its numbers.
        if (!pool_ || !pool_->linear || pool_->pooled.size() < 2) {
            painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                             QStringLiteral("The pool is drawn here once two or more experts "
                                            "have a fit."));
            return;
        }
        plot::PaintOverlay(painter, QRectF(rect()), MakeOverlay(), plot::ColorsFor(palette()));
    }

  private:
    plot::Overlay MakeOverlay() const {
        const session::PooledSession& pool = *pool_;
        std::vector<std::pair<double, double>> betas;
        for (std::size_t e : pool.pooled) {
            const fit::FitResult& r = pool.experts[e];
            betas.emplace_back(static_cast<double>(r.a), static_cast<double>(r.b));
        }
        const bool chooseExpert = chosen_.choice == session::PriorChoice::Expert;
        // The frame comes from the experts' Betas alone; the pools drawn later are sampled over
        // this range and do not widen it.
        const plot::OverlayFrame frame = plot::FrameFor(betas);
        const bool cumulative = view_ == plot::View::Cumulative;
        plot::Overlay overlay;
        overlay.range = frame.range;
        // A cumulative curve ends at 1, so that view has a fixed height and is never marked as
        // capped.
        overlay.height = cumulative ? 1 : frame.height;
        overlay.capped = !cumulative && frame.capped;
        std::vector<double> xs;
        for (std::size_t i = 0; i < betas.size(); ++i) {
            const auto [a, b] = betas[i];
            std::vector<plot::Point> points = cumulative
                                                  ? plot::SampleCumulative(a, b, frame.range.x)
                                                  : plot::SampleDensity(a, b, frame.range.x).points;
            // The linear pool is later evaluated at the x of every expert's points, so it is
            // sampled as finely as each expert's own curve, a narrow peak included.
            for (const plot::Point& pt : points) xs.push_back(pt.x);
            // i counts the drawn curves and picks the colour; e is the expert's place in the
            // session and picks the name and the chosen mark. With pooled = {0, 2} the second
            // curve has i = 1 and e = 2, so it takes colour 1 and names_[2].
            const std::size_t e = pool.pooled[i];
            overlay.curves.push_back({e < names_.size() ? names_[e] : QString(), std::move(points),
                                      plot::OverlayColor(i), Qt::SolidLine, 1.8,
                                      chooseExpert && chosen_.expert == e});
        }
        // unique drops only neighbouring equals, so the sort must come first; it also makes the
        // pool's line run from left to right.
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        plot::OverlayCurve linear{QStringLiteral("linear pool"), {}, Qt::black, Qt::SolidLine, 3.0};
        for (double x : xs) {
            const double y = cumulative ? pool.linear->Cdf(x) : pool.linear->Density(x);
            // A Beta density with a shape below 1 is infinite at an end of the range. Such a
            // value, like one above the frame, is drawn at the top: with a height of 8, both 20
            // and infinity become 8.
            linear.points.push_back(
                {x, std::isfinite(y) ? std::min(y, overlay.height) : overlay.height});
        }
        // The pool in the legend's own colour, told apart by its width and
        // its name, not by colour alone.
        linear.color = palette().color(QPalette::Text);
        overlay.curves.push_back(std::move(linear));
        // The two Betas the session may hand on in the pool's place, as the
        // report draws them.
        const auto beta = [&](double a, double b, const QString& label, Qt::PenStyle style,
                              bool chosen) {
            // Written as a negated test so that NaN, for which every comparison is false, is
            // turned away as well.
            if (!(a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b))) return;
            std::vector<plot::Point> points = cumulative
                                                  ? plot::SampleCumulative(a, b, frame.range.x)
                                                  : plot::SampleDensity(a, b, frame.range.x).points;
            // Both Betas share one grey; the dashed or dotted line and the label tell them apart.
            overlay.curves.push_back(
                {label, std::move(points), QColor(0x55, 0x55, 0x55), style, 2.0, chosen});
        };
        if (pool.closestBeta && fit::HasSolution(pool.closestBeta->outcome))
            beta(static_cast<double>(pool.closestBeta->a), static_cast<double>(pool.closestBeta->b),
                 QStringLiteral("closest Beta"), Qt::DashLine,
                 chosen_.choice == session::PriorChoice::LinearBeta);
        if (pool.logPool)
            beta(pool.logPool->a, pool.logPool->b, QStringLiteral("log pool"), Qt::DotLine,
                 chosen_.choice == session::PriorChoice::LogPool);
        return overlay;
    }

    std::optional<session::PooledSession> pool_;
    std::vector<QString> names_;
    plot::View view_ = plot::View::Density;
    session::ChosenPrior chosen_;
};

bool SamePool(const session::Session& one, const session::Session& other) {
    // The session is taken by value, so blanking touches only a copy. Names, notes, savedBy and
    // the chosen prior are blanked; whatever else the session holds counts as input. Renaming an
    // expert therefore leaves two sessions equal here, while a changed judgement does not.
    const auto input = [](session::Session s) {
        s.notes.clear();
        s.savedBy.clear();
        s.prior = {};
        for (session::Expert& e : s.experts) {
            e.name.clear();
            e.notes.clear();
        }
        return s;
    };
    return input(one) == input(other);
}

PoolPage::PoolPage(QWidget* parent, int lines) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    view_ = new PoolView(this);
    // Few lines for the numbers: a small screen, where the page keeps to
    // the least room.
    if (lines < 5) {
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        // An explicit minimum takes precedence over the 120 of minimumSizeHint in the layout; the
        // least width still comes from the hint.
        view_->setMinimumHeight(90);
    }
    view_->setObjectName(QStringLiteral("poolPlot"));
    view_->setAccessibleName(QStringLiteral("Pool plot"));
    text_ = new FittedLabel(lines, this);
    text_->setObjectName(QStringLiteral("poolText"));
    text_->setAccessibleName(QStringLiteral("Pool numbers"));
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFocusPolicy(Qt::StrongFocus);
    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("priorChoice"));
    choice_->setAccessibleName(QStringLiteral("The prior"));
    choice_->setAccessibleDescription(QStringLiteral(
        "Which prior the session hands on: the Beta closest to the linear pool, the log pool, "
        "or one expert's fit; Copy as and the report use it"));
    auto* label = new QLabel(QStringLiteral("The &prior:"), this);
    label->setBuddy(choice_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(choice_, 1);
    layout->addWidget(view_, 1);
    layout->addWidget(text_);
    layout->addLayout(row);
    // activated comes only from the user's pick, not from setCurrentIndex, so filling the box in
    // Show cannot ask for a change.
    connect(choice_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        // The index follows the order in which Show adds the items: 0 keeps the default choice, 1
        // is the log pool, and experts start at 2, so index 3 is expert 1. Change both places
        // together.
        session::ChosenPrior chosen;
        if (index == 1) chosen.choice = session::PriorChoice::LogPool;
        if (index >= 2) {
            chosen.choice = session::PriorChoice::Expert;
            chosen.expert = static_cast<std::size_t>(index - 2);
        }
        OnChoose(chosen);
    });
}

void PoolPage::Show(const session::Document& document,
                    const std::optional<session::PooledSession>& pool, bool pooling,
                    plot::View view) {
    const session::Session& session = document.Content();
    {
        const QSignalBlocker quiet(choice_);
        choice_->clear();
        choice_->addItem(QStringLiteral("the Beta closest to the linear pool"));
        choice_->addItem(QStringLiteral("the log pool"));
        for (const session::Expert& expert : session.experts)
            choice_->addItem(QStringLiteral("the fit of ") + QString::fromStdString(expert.name));
        const session::ChosenPrior& prior = session.prior;
        // The reverse of the mapping in the constructor: expert 1 selects item 3.
        choice_->setCurrentIndex(prior.choice == session::PriorChoice::LinearBeta ? 0
                                 : prior.choice == session::PriorChoice::LogPool
                                     ? 1
                                     : 2 + static_cast<int>(prior.expert));
    }
    std::vector<QString> names;
    for (const session::Expert& expert : session.experts)
        names.push_back(QString::fromStdString(expert.name));
    const bool several = session.experts.size() >= 2;
    // With fewer than two experts a pool passed in is held back, so the plot and the text agree
    // that there is none.
    view_->SetPool(several ? pool : std::nullopt, names, view, session.prior);
    if (!several) {
        text_->SetWhole(QStringLiteral("The pool needs two or more experts."));
    } else if (!pool || !pool->linear) {
        // pooling matters only while there is no linear pool to show; a pool that is given keeps
        // its numbers on screen even when another is being made.
        text_->SetWhole(pooling ? QStringLiteral("Pooling\u2026")
                                : QStringLiteral("No pool: no expert's judgements give a fit."));
    } else {
        QStringList lines;
        QStringList who;
        // Indices beyond the session's experts are skipped, so the list of names can be shorter
        // than the count printed before it.
        for (std::size_t e : pool->pooled)
            if (e < names.size()) who << names[e];
        // The names are filled in last: a chained arg searches the text already filled, so a name
        // containing a place marker would be altered by a later call.
        lines << QStringLiteral("Linear pool of %1: %2")
                     .arg(pool->pooled.size())
                     .arg(who.join(QStringLiteral(", ")));
        QStringList quantiles;
        // Percents and quantiles are matched by position. The no-break space keeps a number and
        // its percent sign on one line.
        for (std::size_t i = 0; i < session::kPoolPercents.size(); ++i)
            quantiles << QStringLiteral("%1\u00A0%: %2")
                             .arg(Short(session::kPoolPercents[i]), Short(pool->quantiles[i]));
        lines << QStringLiteral("quantiles ") + quantiles.join(QStringLiteral("   "));
        lines << QStringLiteral("mean %1    sd %2")
                     .arg(Short(pool->linear->Mean()), Short(pool->linear->Sd()));
        if (pool->closestBeta && fit::HasSolution(pool->closestBeta->outcome)) {
            // The verdict's word; the report gives its every miss.
            const std::string_view verdict = fit::OutcomeName(pool->closestBeta->outcome);
            // The verdict is a string_view, which need not end in a null character, so its length
            // is passed along.
            lines << QStringLiteral("Closest Beta: a = %1, b = %2 (%3)")
                         .arg(Short(static_cast<double>(pool->closestBeta->a)),
                              Short(static_cast<double>(pool->closestBeta->b)),
                              QString::fromUtf8(verdict.data(),
                                                static_cast<qsizetype>(verdict.size())));
        } else if (pool->closestBeta) {
            // A closest Beta can be present without a solution; its note then gives the reason,
            // and MakeOverlay draws no curve for it.
            lines << QStringLiteral("Closest Beta: none (") +
                         QString::fromStdString(pool->closestBeta->note) + QLatin1Char(')');
        }
        if (pool->logPool)
            lines << QStringLiteral("Log pool: a = %1, b = %2")
                         .arg(Short(pool->logPool->a), Short(pool->logPool->b));
        // The chosen prior may be an expert without a fit even though the others pool well, so
        // this is tested apart from the pool itself.
        if (!session::ChosenFit(session, *pool))
            lines << QStringLiteral(
                         "The chosen prior, %1, has no fit: Copy as has nothing to "
                         "copy.")
                         .arg(QString::fromStdString(session::PriorName(session)));
        text_->SetWhole(lines.join(QLatin1Char('\n')));
    }
    // Must follow the branches above, each of which sets the text, so that the plot is described
    // by the current numbers and not the previous ones.
    view_->setAccessibleDescription(text_->Whole());
}

}  // namespace judgements
