// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/JudgementsModel.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "fit/FitText.h"
#include "fit/JudgementFit.h"
#include "platform/NumberText.h"

namespace judgements {
namespace {

using K = fit::JudgementKind;

constexpr K kKinds[] = {K::Quantile, K::Median, K::Mode, K::Mean, K::Sd, K::Within};

// The warning look of a missed judgement and of a bad cell; the words say
// the same, the colour only adds to them.
const QColor kMissColor(0xF5, 0xD0, 0x8A);
const QColor kBadColor(0xF2, 0xB8, 0xA8);

QString ColumnName(int column) {
    switch (column) {
        case kKind:
            return QStringLiteral("kind");
        case kPercent:
            return QStringLiteral("percent");
        case kX:
            return QStringLiteral("x or value");
        case kUpper:
            return QStringLiteral("upper x");
        case kWeight:
            return QStringLiteral("weight");
        case kFitted:
            return QStringLiteral("fitted");
        case kMiss:
            return QStringLiteral("miss");
        default:
            return QStringLiteral("note");
    }
}

// What a cell means for its row's kind, for the accessible description.
QString CellMeaning(K kind, int column) {
    switch (column) {
        case kKind:
            return QStringLiteral("the kind of judgement");
        case kPercent:
            return kind == K::Within ? QStringLiteral("percent of the mass between x and upper x")
                                     : QStringLiteral("percent of the mass at or below x");
        case kX:
            switch (kind) {
                case K::Mode:
                    return QStringLiteral("the most likely value");
                case K::Mean:
                    return QStringLiteral("the mean");
                case K::Sd:
                    return QStringLiteral("the standard deviation");
                case K::Within:
                    return QStringLiteral("the lower end of the range");
                case K::Median:
                    return QStringLiteral("the median");
                default:
                    return QStringLiteral("the x the percentage lies at or below");
            }
        case kUpper:
            return QStringLiteral("the upper end of the range");
        case kWeight:
            return QStringLiteral("the quantile's weight in the fit (1 when empty)");
        case kFitted:
            return QStringLiteral("what the fitted distribution gives");
        case kMiss:
            return QStringLiteral("fitted minus asked");
        default:
            return QStringLiteral("the row's message");
    }
}

// A number in the window's short form, or in `digits` significant digits.
QString Short(double value, int digits = platform::kShortDigits) {
    return QString::fromStdString(
        platform::NumberText(value, platform::DecimalSeparator(), digits));
}

// Kinds whose fitted and missed columns are percentages: a roulette's are
// the cumulative share at its edge that misses most.
bool PercentKind(K kind) {
    return kind == K::Quantile || kind == K::Median || kind == K::Within || kind == K::Roulette;
}

// The judgement's number behind a cell; null for a cell the kind does not
// use.
template <typename J>
auto* Field(J& j, int column) {
    decltype(&j.x) none = nullptr;
    if (!Uses(j.kind, column)) return none;
    switch (column) {
        case kPercent:
            return &j.percent;
        case kX:
            return &j.x;
        case kUpper:
            return &j.upper;
        case kWeight:
            return &j.weight;
        default:
            return none;
    }
}

// A cell as typed, as the document keeps it: trimmed, the point for either
// decimal separator (a comma would split the number in two in the grammar).
std::string Typed(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toStdString();
}

// The column of a word of the row's grammar line (1-based), for finding
// the cell a message names.
int ColumnOfWord(K kind, std::size_t word) {
    switch (kind) {
        case K::Quantile:
            return word == 2 ? kPercent : word == 3 ? kX : word >= 4 ? kWeight : -1;
        case K::Within:
            return word == 2 ? kX : word == 3 ? kUpper : word == 4 ? kPercent : -1;
        default:
            return word == 2 ? kX : -1;
    }
}

// What a cell holds, as a message about it names it: "x value", "mode".
QString CellNoun(K kind, int column) {
    switch (column) {
        case kPercent:
            return QStringLiteral("percent");
        case kX:
            switch (kind) {
                case K::Mode:
                case K::Mean:
                case K::Sd:
                    return KindLabel(kind);
                case K::Within:
                    return QStringLiteral("lower x");
                default:
                    return QStringLiteral("x value");
            }
        case kUpper:
            return QStringLiteral("upper x");
        case kWeight:
            return QStringLiteral("weight");
        default:
            return ColumnName(column);
    }
}

// The grammar's message about a cell in the table's words: the cell named,
// then what is wrong ("x value: not a number" for "word 3 ('abc'): the x
// value X of q is not a number"). Other messages stay as they are.
QString CellMessage(K kind, int column, const std::string& error) {
    const QString message = QString::fromStdString(error);
    if (column < 0) return message;
    for (const QString& verb : {QStringLiteral(" is "), QStringLiteral(" must ")}) {
        const qsizetype at = message.indexOf(verb);
        if (at < 0) continue;
        const QString what = message.mid(at + verb.size());
        return CellNoun(kind, column) + QStringLiteral(": ") +
               (verb == QStringLiteral(" must ") ? QStringLiteral("must ") : QString()) + what;
    }
    return message;
}

K KindOf(const QString& label) {
    for (K kind : kKinds)
        if (KindLabel(kind) == label) return kind;
    return K::Quantile;
}

}  // namespace

bool Uses(fit::JudgementKind kind, int column) {
    switch (column) {
        case kPercent:
            return kind == K::Quantile || kind == K::Within;
        case kUpper:
            return kind == K::Within;
        case kWeight:
            return fit::IsWeighed(kind);
        case kX:
            // A roulette's numbers are its bins and chips, kept on its page.
            return kind != K::Roulette;
        default:
            return true;
    }
}

QString KindLabel(fit::JudgementKind kind) {
    const std::string_view name = fit::JudgementKindName(kind);
    return kind == K::Quantile
               ? QStringLiteral("quantile")
               : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString CellText(const session::Judgement& judgement, int column) {
    if (column == kKind) return KindLabel(judgement.kind);
    const fit::JudgementNumber* field = Field(judgement, column);
    return field != nullptr ? QString::fromStdString(field->text) : QString();
}

session::Judgement WithCell(session::Judgement judgement, int column, const QString& text) {
    if (column == kKind) return WithKind(judgement, KindOf(text));
    fit::JudgementNumber* field = Field(judgement, column);
    if (field == nullptr) return judgement;
    const std::string typed = Typed(text);
    // An empty weight is the default one.
    *field = column == kWeight && typed.empty() ? fit::JudgementNumber{1, ""}
                                                : fit::ReadJudgementNumber(typed);
    return judgement;
}

session::Judgement WithKind(const session::Judgement& judgement, fit::JudgementKind kind) {
    if (kind == judgement.kind) return judgement;
    session::Judgement j;
    j.kind = kind;
    const QString x = CellText(judgement, kX);
    const QString percent = CellText(judgement, kPercent);
    const QString upper = CellText(judgement, kUpper);
    j = WithCell(j, kX,
                 kind == K::Sd           ? QStringLiteral("0.1")
                 : x.trimmed().isEmpty() ? QStringLiteral("0.3")
                                         : x);
    if (Uses(kind, kPercent))
        j = WithCell(j, kPercent,
                     !percent.trimmed().isEmpty() ? percent
                     : kind == K::Within          ? QStringLiteral("90")
                                                  : QStringLiteral("50"));
    if (Uses(kind, kUpper))
        j = WithCell(j, kUpper, upper.trimmed().isEmpty() ? QStringLiteral("0.8") : upper);
    if (Uses(kind, kWeight) && Uses(judgement.kind, kWeight)) j.weight = judgement.weight;
    return j;
}

std::vector<session::Judgement> StatementJudgements(const QString& lowerPercent,
                                                    const QString& lowerX,
                                                    const QString& upperPercent,
                                                    const QString& upperX) {
    const auto text = [](const QString& t) { return t.trimmed().toStdString(); };
    return {fit::QuantileJudgement(text(lowerPercent), text(lowerX)),
            fit::QuantileJudgement(text(upperPercent), text(upperX))};
}

namespace {

// The halfway quantile of NewRow, or 50 % at the median with no quantile.
session::Judgement HalfwayQuantile(const std::vector<session::Judgement>& rows, int after,
                                   double median) {
    struct Point {
        double p = 0;
        double x = 0;
    };
    const auto text = [](double v) { return platform::FormatGeneral(v, 6, '.'); };
    std::vector<Point> points;
    std::optional<Point> base;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const session::Judgement& j = rows[r];
        if (j.kind != K::Quantile && j.kind != K::Median) continue;
        const Point point{j.Percent().value, j.x.value};
        if (!(point.p > 0 && point.p < 100 && point.x > 0 && point.x < 1)) continue;
        points.push_back(point);
        if (static_cast<int>(r) == after) base = point;
    }
    if (points.empty())
        return fit::QuantileJudgement("50", platform::FormatGeneral(median, 3, '.'));
    const auto byPercent = [](const Point& l, const Point& r) { return l.p < r.p; };
    if (!base) base = *std::max_element(points.begin(), points.end(), byPercent);
    Point upper{100, 1};
    for (const Point& point : points)
        if (point.p > base->p && point.p < upper.p) upper = point;
    return fit::QuantileJudgement(text((base->p + upper.p) / 2), text((base->x + upper.x) / 2));
}

// The middle of the first within among the rows; empty without one.
std::optional<double> WithinMiddle(const std::vector<session::Judgement>& rows) {
    for (const session::Judgement& j : rows)
        if (j.kind == K::Within && j.x.value >= 0 && j.upper.value <= 1)
            return (j.x.value + j.upper.value) / 2;
    return std::nullopt;
}

}  // namespace

std::optional<session::Judgement> NewRow(const std::vector<session::Judgement>& rows, int after,
                                         const std::optional<fit::FittedNumbers>& fitted,
                                         std::string* refusal) {
    const auto text = [](double v) { return platform::FormatGeneral(v, 6, '.'); };
    const auto at = static_cast<long>(std::clamp(after + 1, 0, static_cast<int>(rows.size())));
    const auto problemWith = [&](const session::Judgement& added) {
        fit::JudgementSet set{rows};
        set.judgements.insert(set.judgements.begin() + at, added);
        return fit::SetProblem(set);
    };
    const std::string before = fit::SetProblem(fit::JudgementSet{rows});
    const session::Judgement quantile = HalfwayQuantile(rows, after, fitted ? fitted->median : 0.5);
    const std::string quantileProblem = problemWith(quantile);
    // A set that does not fit yet for another reason (a cell that does not
    // read) still gets its quantile: the row adds no trouble of its own.
    if (quantileProblem.empty() || (!before.empty() && quantileProblem == before)) return quantile;

    std::vector<session::Judgement> others;
    const std::optional<double> middle = WithinMiddle(rows);
    if (fitted) {
        others.push_back(fit::MeanJudgement(text(fitted->mean)));
        if (fitted->mode) others.push_back(fit::ModeJudgement(text(*fitted->mode)));
    } else if (middle) {
        others.push_back(fit::MeanJudgement(text(*middle)));
        others.push_back(fit::ModeJudgement(text(*middle)));
    }
    for (const session::Judgement& other : others)
        if (problemWith(other).empty()) return other;
    if (refusal != nullptr) *refusal = quantileProblem;
    return std::nullopt;
}

JudgementsModel::JudgementsModel(QObject* parent) : QAbstractTableModel(parent) {}

void JudgementsModel::Show(std::function<const std::vector<session::Judgement>&()> judgements) {
    judgements_ = std::move(judgements);
    Reset();
}

const std::vector<session::Judgement>& JudgementsModel::Rows() const {
    static const std::vector<session::Judgement> none;
    return judgements_ ? judgements_() : none;
}

void JudgementsModel::Reset() {
    beginResetModel();
    results_.assign(Rows().size(), std::nullopt);
    errors_.assign(Rows().size(), {});
    stale_ = false;
    endResetModel();
}

void JudgementsModel::Changed(const std::vector<session::Judgement>& before) {
    const std::vector<session::Judgement>& now = Rows();
    const auto changedRow = [this](int row) {
        results_[static_cast<std::size_t>(row)].reset();
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
    };
    if (now.size() == before.size()) {
        for (std::size_t r = 0; r < now.size(); ++r)
            if (!(now[r] == before[r])) changedRow(static_cast<int>(r));
        return;
    }
    // One row added or taken away: the rows around it keep their results.
    const std::size_t common = std::min(now.size(), before.size());
    std::size_t at = 0;
    while (at < common && now[at] == before[at]) ++at;
    const bool added = now.size() == before.size() + 1;
    const bool removed = now.size() + 1 == before.size();
    const auto sameTail = [&] {
        const std::vector<session::Judgement>& longer = added ? now : before;
        const std::vector<session::Judgement>& shorter = added ? before : now;
        return std::equal(longer.begin() + static_cast<long>(at) + 1, longer.end(),
                          shorter.begin() + static_cast<long>(at));
    };
    if ((added || removed) && sameTail()) {
        const int row = static_cast<int>(at);
        if (added) {
            beginInsertRows({}, row, row);
            results_.insert(results_.begin() + row, std::nullopt);
            errors_.insert(errors_.begin() + row, RowError{});
            endInsertRows();
        } else {
            beginRemoveRows({}, row, row);
            results_.erase(results_.begin() + row);
            errors_.erase(errors_.begin() + row);
            endRemoveRows();
        }
        // The rows after it have new numbers in their names.
        if (row < rowCount()) emit dataChanged(index(row, 0), index(rowCount() - 1, kColumns - 1));
        return;
    }
    Reset();
}

void JudgementsModel::SetResults(const fit::FitResult& fit) {
    results_.assign(Rows().size(), std::nullopt);
    for (const fit::JudgementResult& r : fit.judgements)
        if (r.index < results_.size()) results_[r.index] = r;
    stale_ = false;
    if (rowCount() > 0) emit dataChanged(index(0, kFitted), index(rowCount() - 1, kMiss));
}

std::optional<fit::JudgementSet> JudgementsModel::Check() {
    fit::JudgementSet set;
    bool bad = false;
    const std::vector<session::Judgement>& rows = Rows();
    errors_.assign(rows.size(), {});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // An empty cell the kind needs (an empty weight is 1).
        int empty = -1;
        for (const int column : {kPercent, kX, kUpper})
            if (empty < 0 && Uses(rows[r].kind, column) &&
                CellText(rows[r], column).trimmed().isEmpty())
                empty = column;
        if (empty >= 0) {
            bad = true;
            errors_[r] = {
                CellNoun(rows[r].kind, empty) + QStringLiteral(": empty, a number is needed"),
                empty};
            continue;
        }
        const fit::JudgementParse parse = fit::ParseJudgements(fit::JudgementText(rows[r]));
        if (!parse.ok()) {
            bad = true;
            const int column = ColumnOfWord(rows[r].kind, parse.word);
            errors_[r] = {CellMessage(rows[r].kind, column, parse.error), column};
            continue;
        }
        for (const fit::Judgement& j : parse.set.judgements) set.judgements.push_back(j);
    }
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
    if (bad) return std::nullopt;
    return set;
}

void JudgementsModel::SetStale(bool stale) {
    if (stale == stale_) return;
    stale_ = stale;
    if (rowCount() > 0) emit dataChanged(index(0, kFitted), index(rowCount() - 1, kFitted));
}

const std::optional<fit::JudgementResult>& JudgementsModel::Result(int row) const {
    static const std::optional<fit::JudgementResult> none;
    return row >= 0 && static_cast<std::size_t>(row) < results_.size()
               ? results_[static_cast<std::size_t>(row)]
               : none;
}

std::vector<fit::JudgementResult> JudgementsModel::Results() const {
    std::vector<fit::JudgementResult> results;
    for (std::size_t r = 0; r < results_.size(); ++r) {
        if (!results_[r]) continue;
        results.push_back(*results_[r]);
        results.back().index = r;
    }
    return results;
}

int JudgementsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Rows().size());
}

int JudgementsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString JudgementsModel::FittedText(int row) const {
    const std::optional<fit::JudgementResult>& result = Result(row);
    if (!result) return {};
    QString text =
        PercentKind(result->kind)
            ? QString::fromStdString(fit::PercentText(result->fitted)) + QStringLiteral(" %")
            : Short(result->fitted);
    if (stale_) text += QStringLiteral(" (stale)");
    return text;
}

QString JudgementsModel::MissText(int row) const {
    const std::optional<fit::JudgementResult>& result = Result(row);
    if (!result) return {};
    const bool percent = PercentKind(result->kind);
    QString text = QString::fromStdString(
                       platform::MissText(result->miss, percent, platform::DecimalSeparator())) +
                   (percent ? QStringLiteral(" pt") : QString());
    if (!result->met) text += QStringLiteral(" missed");
    return text;
}

QVariant JudgementsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    const int column = index.column();
    const session::Judgement& j = Rows()[static_cast<std::size_t>(row)];
    const bool input = column <= kWeight;
    const bool used = input && Uses(j.kind, column);
    const RowError& error = errors_[static_cast<std::size_t>(row)];
    const std::optional<fit::JudgementResult>& result = Result(row);
    const auto text = [&]() -> QString {
        if (input) return used ? CellText(j, column) : QString();
        if (column == kFitted) return FittedText(row);
        if (column == kMiss) return MissText(row);
        return error.message;
    };
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text();
        case Qt::ToolTipRole:
            // The whole message, which the cell may cut short.
            if (!error.message.isEmpty() &&
                (column == kNote || column == error.column || (error.column < 0 && used)))
                return error.message;
            return {};
        case Qt::AccessibleTextRole:
            return QStringLiteral("judgement %1, %2").arg(row + 1).arg(ColumnName(column));
        case Qt::AccessibleDescriptionRole:
            if (input)
                return used ? CellMeaning(j.kind, column)
                            : QStringLiteral("not used by a %1").arg(KindLabel(j.kind));
            return text();
        case Qt::BackgroundRole: {
            const bool badCell = !error.message.isEmpty() && column >= kPercent &&
                                 column <= kWeight &&
                                 (column == error.column || (error.column < 0 && used));
            if (badCell || (column == kNote && !error.message.isEmpty())) return QBrush(kBadColor);
            if (column == kMiss && result && !result->met) return QBrush(kMissColor);
            return {};
        }
        case Qt::ForegroundRole:
            if ((column == kNote && !error.message.isEmpty()) ||
                (column == kMiss && result && !result->met))
                return QBrush(Qt::black);
            return {};
        default:
            return {};
    }
}

QVariant JudgementsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return ColumnName(section);
    return section + 1;
}

Qt::ItemFlags JudgementsModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const session::Judgement& j = Rows()[static_cast<std::size_t>(index.row())];
    if (index.column() <= kWeight && Uses(j.kind, index.column())) flags |= Qt::ItemIsEditable;
    return flags;
}

bool JudgementsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() > kWeight) return false;
    const session::Judgement& j = Rows()[static_cast<std::size_t>(index.row())];
    const session::Judgement edited = WithCell(j, index.column(), value.toString());
    if (edited == j) return false;
    if (OnEdit) OnEdit(index.row(), edited);
    return true;
}

namespace {

// A column's width: its heading's or its contents', and with `results` as
// wide as its widest results get.
int ColumnWidthFor(const QTableView& table, int column, Results results) {
    const auto sample = [](int c) {
        switch (c) {
            case kKind:
                return QStringLiteral("quantile \u25BE");
            case kPercent:
            case kWeight:
                return QStringLiteral("99.5");
            case kX:
            case kUpper:
                return QStringLiteral("0.12345");
            case kFitted:
                return QStringLiteral("99.9 % (stale)");
            case kMiss:
                return QStringLiteral("-10.5 pt missed");
            default:
                return QString(12, QLatin1Char('x'));
        }
    };
    // Without room for the widest results: as wide as the common ones.
    const auto common = [&sample](int c) {
        return c == kFitted ? QStringLiteral("99.9 %")
               : c == kMiss ? QStringLiteral("-10.5 pt")
                            : sample(c);
    };
    const QFontMetrics metrics(table.font());
    // With the least room, the fitted value and the miss still keep their
    // common width (they are what a row is read for) and the note takes
    // what is left.
    const bool result = column == kFitted || column == kMiss;
    const QString text = results == Results::Widest                      ? sample(column)
                         : column == kKind                               ? sample(column)
                         : results == Results::Common && column != kNote ? common(column)
                         : result                                        ? common(column)
                                                                         : QString();
    int contents = metrics.horizontalAdvance(text);
    if (const QAbstractItemModel* model = table.model(); model != nullptr && column != kNote)
        for (int row = 0; row < model->rowCount(); ++row)
            contents = std::max(
                contents, metrics.horizontalAdvance(model->index(row, column).data().toString()));
    return std::max(table.horizontalHeader()->sectionSizeHint(column), contents + 16);
}

}  // namespace

int ColumnWidth(const QTableView& table, int column) {
    return ColumnWidthFor(table, column, Results::Widest);
}

int WantedWidth(const QTableView& table, Results results) {
    int wanted = table.verticalHeader()->sizeHint().width() + 2 * table.frameWidth() +
                 table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table);
    for (int c = 0; c < kColumns; ++c) wanted += ColumnWidthFor(table, c, results);
    return wanted;
}

void SetColumnWidths(QTableView& table) {
    const int room = table.width();
    // The widest results where they fit, else the common ones, else what
    // the cells hold now.
    Results results = Results::Least;
    for (Results r : {Results::Widest, Results::Common})
        if (WantedWidth(table, r) <= room) {
            results = r;
            break;
        }
    for (int c = 0; c < kColumns; ++c)
        table.horizontalHeader()->resizeSection(c, ColumnWidthFor(table, c, results));
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                    const QModelIndex& index) const {
    auto* self = const_cast<CellDelegate*>(this);
    const QString name = index.data(Qt::AccessibleTextRole).toString();
    if (index.column() == kKind) {
        auto* combo = new QComboBox(parent);
        for (K kind : kKinds) combo->addItem(KindLabel(kind));
        combo->setAccessibleName(name);
        connect(combo, &QComboBox::activated, self,
                [self, combo] { emit self->commitData(combo); });
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    edit->setAccessibleDescription(index.data(Qt::AccessibleDescriptionRole).toString());
    connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
    return edit;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // What is being typed stays as typed while the document holds the
        // same (the document writes a comma as the point).
        if (Typed(edit->text()) != text.toStdString()) edit->setText(text);
    }
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) text = combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) text = edit->text();
    model->setData(index, text, Qt::EditRole);
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (editor == nullptr || !key) return QStyledItemDelegate::eventFilter(object, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    const bool undo = press->matches(QKeySequence::Undo);
    const bool redo = press->matches(QKeySequence::Redo);
    if (undo || redo) {
        // Taken from the line edit's own history: the key comes here as a
        // key press, and the window's undo applies after the edit.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (OnHistoryKey) OnHistoryKey(redo);
        return true;
    }
    const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
    const bool plain = (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->type() == QEvent::KeyPress && enter && plain) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace judgements
