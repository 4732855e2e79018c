// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Session.h"

#include <array>

namespace session {

namespace {

// Translates judgement kinds and prior choices to and from their names in session files. Each
// enumeration has one table, searched in both directions, so a name that is written reads back as
// the same value. A value without a row gives an empty name, and an unknown name gives nullopt.
struct KindInfo {
    JudgementKind kind;
    std::string_view name;
};

// Keep the size equal to the number of rows: a spare row would have an empty name, and KindNamed
// would then accept empty text.
constexpr std::array<KindInfo, 7> kKinds = {{
    {JudgementKind::Quantile, "quantile"},
    {JudgementKind::Median, "median"},
    {JudgementKind::Mode, "mode"},
    {JudgementKind::Mean, "mean"},
    {JudgementKind::Sd, "sd"},
    {JudgementKind::Within, "within"},
    {JudgementKind::Roulette, "roulette"},
}};

struct ChoiceInfo {
    PriorChoice choice;
    std::string_view name;
};

constexpr std::array<ChoiceInfo, 3> kChoices = {{
    {PriorChoice::LinearBeta, "linear-beta"},
    {PriorChoice::LogPool, "log-pool"},
    {PriorChoice::Expert, "expert"},
}};

}  // namespace

std::string_view KindName(JudgementKind kind) {
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind) return info.name;
    }
    return {};
}

std::optional<JudgementKind> KindNamed(std::string_view name) {
    for (const KindInfo& info : kKinds) {
        if (info.name == name) return info.kind;
    }
    return std::nullopt;
}

std::string_view PriorChoiceName(PriorChoice choice) {
    for (const ChoiceInfo& info : kChoices) {
        if (info.choice == choice) return info.name;
    }
    return {};
}

std::optional<PriorChoice> PriorChoiceNamed(std::string_view name) {
    for (const ChoiceInfo& info : kChoices) {
        if (info.name == name) return info.choice;
    }
    return std::nullopt;
}

}  // namespace session
