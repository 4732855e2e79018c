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
    // Typed from the judgement itself, so that a const judgement gives pointers to const and the
    // returns all deduce the same type.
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

// The column of a word of the row's grammar line (1-based), for finding
// the cell a message names.
int ColumnOfWord(K kind, std::size_t word) {
    switch (kind) {
        // Word 1 is the kind. In a quantile's line the percent comes next, then x, and anything
        // from the fourth word on belongs to the weight.
        case K::Quantile:
            return word == 2 ? kPercent : word == 3 ? kX : word >= 4 ? kWeight : -1;
        case K::Within:
            // The grammar puts the percent last, after both ends of the range, while the table
            // lists it before x.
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
    QString message = QString::fromStdString(error);
    // No cell to name, so the message is kept whole.
    if (column < 0) return message;
    // Cuts at the first " is ", or at " must " if there is none. The "is" goes, since "x value:
    // not a number" reads well without it, while "must" is put back because the phrase needs its
    // verb.
    for (const QString& verb : {QStringLiteral(" is "), QStringLiteral(" must ")}) {
        const qsizetype at = message.indexOf(verb);
        if (at < 0) continue;
        const QString what = message.mid(at + verb.size());
        return CellNoun(kind, column) + QStringLiteral(": ") +
               (verb == QStringLiteral(" must ") ? QStringLiteral("must ") : QString()) + what;
    }
    return message;
}

// The inverse of KindLabel, by search over the kinds on offer. An unknown label counts as a
// quantile.
K KindOf(const QString& label) {
    for (K kind : kKinds)
        if (KindLabel(kind) == label) return kind;
    return K::Quantile;
}

}  // namespace

// Accepts a decimal comma whatever the locale: " 0,25 " becomes "0.25". Every comma is taken as a
// decimal one, so "1,000" becomes "1.000", which is one and not a thousand.
std::string Typed(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toStdString();
}

// The one place that says which cells a kind has. Field, Check, the flags and the display all ask
// here, so a change shows in reading, editing and checking together. A median has no percent cell,
// as its kind implies it. Columns not listed, the kind and the outputs among them, count as used.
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

// The name used by the fit serves as the label for the other kinds; the quantile alone gets a
// label of its own. KindOf compares against these labels, so they must stay distinct.
QString KindLabel(fit::JudgementKind kind) {
    const std::string_view name = fit::JudgementKindName(kind);
    return kind == K::Quantile
               ? QStringLiteral("quantile")
               : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Gives the stored text of the number and not its value formatted anew, so a cell shows what was
// entered. A cell the kind does not use is empty.
QString CellText(const session::Judgement& judgement, int column) {
    if (column == kKind) return KindLabel(judgement.kind);
    const fit::JudgementNumber* field = Field(judgement, column);
    return field != nullptr ? QString::fromStdString(field->text) : QString();
}

// Works on its own copy and returns it. Nothing is refused here: text that is no number is still
// put in the row, and Check reports it later. A cell the kind does not use leaves the row
// unchanged, which setData takes as no edit.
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
    // Returning the row itself keeps what its cells do not show, such as a roulette's bins and
    // chips.
    if (kind == judgement.kind) return judgement;
    session::Judgement j;
    j.kind = kind;
    const QString x = CellText(judgement, kX);
    const QString percent = CellText(judgement, kPercent);
    const QString upper = CellText(judgement, kUpper);
    // A location makes no sense as a spread, so an sd starts at 0.1 whatever x was. The other
    // kinds keep x, or start at 0.3 when it was empty.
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
    // Copied as a whole, value and text, and only between two kinds that are weighed; otherwise
    // the new row keeps the default weight.
    if (Uses(kind, kWeight) && Uses(judgement.kind, kWeight)) j.weight = judgement.weight;
    return j;
}

// A statement of two percentages becomes two quantile rows, lower first. That the lower one is
// really below the upper is not tested here.
std::vector<session::Judgement> StatementJudgements(const QString& lowerPercent,
                                                    const QString& lowerX,
                                                    const QString& upperPercent,
                                                    const QString& upperX) {
    const auto text = [](const QString& t) { return t.trimmed().toStdString(); };
    return {fit::QuantileJudgement(text(lowerPercent), text(lowerX)),
            fit::QuantileJudgement(text(upperPercent), text(upperX))};
}

JudgementsModel::JudgementsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Keeps the function and not the rows, so every read goes to the judgements as they are at that
// moment. The model does not learn of a change by itself: whoever makes it has to call Changed or
// Show.
void JudgementsModel::Show(std::function<const std::vector<session::Judgement>&()> judgements) {
    judgements_ = std::move(judgements);
    Reset();
}

const std::vector<session::Judgement>& JudgementsModel::Rows() const {
    // A static empty list, so that a reference can be returned before the first Show.
    static const std::vector<session::Judgement> none;
    return judgements_ ? judgements_() : none;
}

// results_ and errors_ run parallel to the rows, and data indexes errors_ without a test of its
// size, so both are resized within the reset, before a view reads again. Results, messages and the
// stale mark are all lost; Check and SetResults bring them back.
void JudgementsModel::Reset() {
    beginResetModel();
    results_.assign(Rows().size(), std::nullopt);
    errors_.assign(Rows().size(), {});
    stale_ = false;
    endResetModel();
}

// Called once the rows have changed, with the rows as they were, and before a view reads the model
// again. It finds the smallest change that explains the difference, so that a view keeps its
// selection and untouched rows keep their results.
void JudgementsModel::Changed(const std::vector<session::Judgement>& before) {
    const std::vector<session::Judgement>& now = Rows();
    const auto changedRow = [this](int row) {
        // The result answered the old judgement and goes. The error message stays until the next
        // Check.
        results_[static_cast<std::size_t>(row)].reset();
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
    };
    // Compared place by place, so two rows that swapped both count as changed and lose their
    // results.
    if (now.size() == before.size()) {
        for (std::size_t r = 0; r < now.size(); ++r)
            if (!(now[r] == before[r])) changedRow(static_cast<int>(r));
        return;
    }
    // One row added or taken away: the rows around it keep their results.
    const std::size_t common = std::min(now.size(), before.size());
    // The first place where the lists differ, or the end of the shorter one when it is a prefix of
    // the longer.
    std::size_t at = 0;
    while (at < common && now[at] == before[at]) ++at;
    const bool added = now.size() == before.size() + 1;
    const bool removed = now.size() + 1 == before.size();
    // True when skipping row `at` of the longer list makes the rest equal. From A B C to A X B C,
    // `at` is 1 and B C matches B C. With a duplicated row the second copy counts as the new one,
    // which gives the same table.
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
            // Both lists change at the same row between the begin and end calls, which keeps them
            // in step with the rows.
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
    // More than one row came or went, or the rest differs too: no single step describes it, so the
    // table starts over.
    Reset();
}

// Results are placed by the index they carry, which is taken as a row number, so the fit must be
// one of the rows as they stand. Rows the fit says nothing about end up without a result, and an
// index past the last row is ignored.
void JudgementsModel::SetResults(const fit::FitResult& fit) {
    results_.assign(Rows().size(), std::nullopt);
    for (const fit::JudgementResult& r : fit.judgements)
        if (r.index < results_.size()) results_[r.index] = r;
    stale_ = false;
    if (rowCount() > 0) emit dataChanged(index(0, kFitted), index(rowCount() - 1, kMiss));
}

// Turns the rows into the set to fit by writing each one as a line of the grammar and parsing it,
// so the table accepts what the grammar accepts. It goes on after a bad row, so that all bad rows
// get their message, but returns a set only when there is none. Rows are parsed one at a time, so
// a conflict between two rows does not come up here. An empty table gives an empty set, not a
// failure.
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
        // An empty cell has no word of its own for ColumnOfWord to point at, so it is caught
        // before parsing. The first one in the order percent, x, upper x is named.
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
            // The column is -1 when the message cannot be tied to one cell; data then marks all
            // the cells the row uses.
            const int column = ColumnOfWord(rows[r].kind, parse.word);
            errors_[r] = {CellMessage(rows[r].kind, column, parse.error), column};
            continue;
        }
        for (const fit::Judgement& j : parse.set.judgements) set.judgements.push_back(j);
    }
    // Sent for the whole table, good rows included, because a message from an earlier Check may
    // have gone.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
    if (bad) return std::nullopt;
    return set;
}

// Results are kept and marked rather than cleared. The mark is part of the fitted text alone, so
// that is the one column announced.
void JudgementsModel::SetStale(bool stale) {
    if (stale == stale_) return;
    stale_ = stale;
    if (rowCount() > 0) emit dataChanged(index(0, kFitted), index(rowCount() - 1, kFitted));
}

// An invalid row, such as -1 for no selection, gives an empty result and not an error.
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
        // The stored index is from the time of the fit. After a row was inserted above, the result
        // of row 1 sits at row 2, and 2 is what is returned.
        results.back().index = r;
    }
    return results;
}

// A table has no children below its cells, so a valid parent must give zero; the same holds for
// the columns.
int JudgementsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Rows().size());
}

int JudgementsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

// The form follows the kind in the result: a quantile's fitted value is a percentage, a mean's is
// a plain number.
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

// A difference between percentages is given in points, "pt", and not in percent. The word "missed"
// follows the fit's own verdict, not a threshold applied here.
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
    // The columns up to the weight are what the user enters and those after it are derived. The
    // comparison rests on the order of the column constants, as do the ones in flags and setData.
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
        // The editor opens with the same text the cell shows, so closing it untouched gives the
        // text back as it was.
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
            // A cell the kind does not use looks merely empty; the description says so in words,
            // for instance "not used by a mode".
            if (input)
                return used ? CellMeaning(j.kind, column)
                            : QStringLiteral("not used by a %1").arg(KindLabel(j.kind));
            return text();
        case Qt::BackgroundRole: {
            // The kind cell is outside the range and is not tinted, even when the error belongs to
            // the whole row.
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
    // Other roles return an empty value, which leaves the look of the headers to the view.
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return ColumnName(section);
    // Rows count from 1, in step with "judgement 1" in the accessible text.
    return section + 1;
}

Qt::ItemFlags JudgementsModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const session::Judgement& j = Rows()[static_cast<std::size_t>(index.row())];
    // The fitted, miss and note columns lie past the weight and stay read-only, as do cells the
    // row's kind does not use.
    if (index.column() <= kWeight && Uses(j.kind, index.column())) flags |= Qt::ItemIsEditable;
    return flags;
}

// Does not change the rows: it builds the edited row and hands it to OnEdit. The table follows
// when the changed rows come back through Changed.
bool JudgementsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() > kWeight) return false;
    const session::Judgement& j = Rows()[static_cast<std::size_t>(index.row())];
    // A copy, so it stays good while OnEdit replaces the row that j refers to.
    const session::Judgement edited = WithCell(j, index.column(), value.toString());
    // An edit that leaves the row equal is not reported, so opening and closing an editor does not
    // count as a change.
    if (edited == j) return false;
    if (OnEdit) OnEdit(index.row(), edited);
    return true;
}

}  // namespace judgements
