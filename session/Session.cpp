// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Session.h"

#include <array>
#include <utility>

namespace session {

namespace {

struct KindInfo {
    JudgementKind kind;
    std::string_view name;
};

constexpr std::array<KindInfo, 6> kKinds = {{
    {JudgementKind::Quantile, "quantile"},
    {JudgementKind::Median, "median"},
    {JudgementKind::Mode, "mode"},
    {JudgementKind::Mean, "mean"},
    {JudgementKind::Sd, "sd"},
    {JudgementKind::Within, "within"},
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

std::string GrammarText(const Judgement& j) {
    switch (j.kind) {
        case JudgementKind::Quantile:
            return "q " + j.p + " " + j.x + (j.weight.empty() ? "" : " w " + j.weight);
        case JudgementKind::Median:
            return "median " + j.x;
        case JudgementKind::Mode:
            return "mode " + j.m;
        case JudgementKind::Mean:
            return "mean " + j.m;
        case JudgementKind::Sd:
            return "sd " + j.s;
        case JudgementKind::Within:
            return "within " + j.l + " " + j.u + " " + j.p;
    }
    return {};
}

Judgement Quantile(std::string p, std::string x, std::string weight) {
    Judgement j;
    j.kind = JudgementKind::Quantile;
    j.p = std::move(p);
    j.x = std::move(x);
    j.weight = std::move(weight);
    return j;
}

Judgement Median(std::string x) {
    Judgement j;
    j.kind = JudgementKind::Median;
    j.x = std::move(x);
    return j;
}

Judgement Mode(std::string m) {
    Judgement j;
    j.kind = JudgementKind::Mode;
    j.m = std::move(m);
    return j;
}

Judgement Mean(std::string m) {
    Judgement j;
    j.kind = JudgementKind::Mean;
    j.m = std::move(m);
    return j;
}

Judgement Sd(std::string s) {
    Judgement j;
    j.kind = JudgementKind::Sd;
    j.s = std::move(s);
    return j;
}

Judgement Within(std::string l, std::string u, std::string p) {
    Judgement j;
    j.kind = JudgementKind::Within;
    j.l = std::move(l);
    j.u = std::move(u);
    j.p = std::move(p);
    return j;
}

}  // namespace session
