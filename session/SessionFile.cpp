// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SessionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "fit/Judgement.h"
#include "platform/NumberText.h"
#include "platform/SafeText.h"
#include "platform/Version.h"

namespace session {

namespace {

// Written with the members in the order set; read into a sorted map, which
// finds a member in logarithmic time however many a hostile file has.
using Json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

// Where in the file a value is, for messages: "" (the top level),
// "expert 2", "expert 2, judgement 3".
class Place {
  public:
    Place(std::string_view file, std::string where = {}) : file_(file), where_(std::move(where)) {}

    [[noreturn]] void Fail(std::string_view what) const {
        std::string message(file_);
        message += ": ";
        if (!where_.empty()) message += where_ + ": ";
        message += what;
        throw SessionFileError(message);
    }

    Place Inside(std::string_view part) const {
        return Place(file_, where_.empty() ? std::string(part) : where_ + ", " + std::string(part));
    }

  private:
    std::string_view file_;
    std::string where_;
};

// One of the format's own keys, quoted for a message.
std::string Quoted(std::string_view key) {
    return "'" + std::string(key) + "'";
}

// A JSON value from the file as a short text for messages.
std::string Shown(const ReadJson& value) {
    return platform::Quoted(value.is_string()
                                ? value.get_ref<const std::string&>()
                                : value.dump(-1, ' ', false, ReadJson::error_handler_t::replace));
}

// 1-based position for messages.
std::string Nth(std::string_view what, std::size_t index) {
    return std::string(what) + " " + platform::IntToText(static_cast<std::int32_t>(index + 1));
}

// ---------------------------------------------------------------------------
// The values a judgement holds, and their ranges.

enum class Range { Percent, Unit, Positive };

std::string_view RangeText(Range range) {
    switch (range) {
        case Range::Percent:
            return "a percentage between 0 and 100";
        case Range::Unit:
            return "a number between 0 and 1";
        case Range::Positive:
            return "a number above 0";
    }
    return {};
}

struct Field {
    std::string_view key;
    fit::JudgementNumber Judgement::*member;
    Range range;
    bool optional;
};

std::vector<Field> FieldsOf(JudgementKind kind) {
    switch (kind) {
        case JudgementKind::Quantile:
            return {{"p", &Judgement::percent, Range::Percent, false},
                    {"x", &Judgement::x, Range::Unit, false},
                    {"weight", &Judgement::weight, Range::Positive, true}};
        case JudgementKind::Median:
            return {{"x", &Judgement::x, Range::Unit, false},
                    {"weight", &Judgement::weight, Range::Positive, true}};
        case JudgementKind::Mode:
        case JudgementKind::Mean:
            return {{"m", &Judgement::x, Range::Unit, false}};
        case JudgementKind::Sd:
            return {{"s", &Judgement::x, Range::Positive, false}};
        case JudgementKind::Within:
            return {{"l", &Judgement::x, Range::Unit, false},
                    {"u", &Judgement::upper, Range::Unit, false},
                    {"p", &Judgement::percent, Range::Percent, false}};
        case JudgementKind::Roulette:
            return {};  // its lists, "edges" and "chips", are read and written on their own
    }
    return {};
}

// True when the text is a number as the format writes one: an optional
// sign, digits with an optional point (or a point and digits), and an
// optional exponent that has digits ("1e-3", not "1e" or "1e+").
bool IsNumberText(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa = digits() || mantissa;
    }
    if (!mantissa) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == text.size();
}

// The value of a number written as text (IsNumberText); nullopt for any
// other text (spaces, commas, "nan", "inf") and for a value beyond the range
// of a double. However many digits it has, the text is read as a number.
std::optional<long double> NumberValue(std::string_view text) {
    if (!IsNumberText(text)) return std::nullopt;
    try {
        const long double v = platform::ReadExtended(text, '.');
        if (!std::isfinite(static_cast<double>(v))) return std::nullopt;
        return v;
    } catch (const platform::ConvertError&) {
        return std::nullopt;
    }
}

bool InRange(long double v, Range range) {
    switch (range) {
        case Range::Percent:
            return v > 0 && v < 100;
        case Range::Unit:
            return v > 0 && v < 1;
        case Range::Positive:
            return v > 0;
    }
    return false;
}

// An optional number left out: the weight's default, 1, with no text.
bool LeftOut(const fit::JudgementNumber& number, const Field& field) {
    return field.optional && number.text.empty() && number.value == 1;
}

// The text a number is kept as: as written, or for a number made in code
// without one, its value in full.
std::string Written(const fit::JudgementNumber& number) {
    return number.text.empty() ? platform::FormatGeneral(number.value, 17, '.') : number.text;
}

// Checks a judgement's values, each by its text as the file keeps it.
void CheckJudgement(const Judgement& j, const Place& place) {
    for (const Field& field : FieldsOf(j.kind)) {
        const fit::JudgementNumber& number = j.*field.member;
        if (LeftOut(number, field)) continue;
        const std::optional<long double> v = NumberValue(Written(number));
        if (!v || !InRange(*v, field.range)) {
            place.Fail(Quoted(field.key) + " must be " + std::string(RangeText(field.range)) +
                       ", not " + platform::Quoted(Written(number)));
        }
    }
    if (j.kind == JudgementKind::Within &&
        *NumberValue(Written(j.x)) >= *NumberValue(Written(j.upper))) {
        place.Fail("'l' must be below 'u', not " + Written(j.x) + " and " + Written(j.upper));
    }
    // The judgement grammar's own checks of what the fits will read; anything
    // it still refuses is refused here too, in its words.
    if (const std::string problem = fit::ValidateJudgement(j); !problem.empty()) {
        place.Fail(problem);
    }
}

void CheckText(const std::string& text, std::string_view key, const Place& place) {
    if (!platform::IsUtf8(text)) place.Fail(Quoted(key) + " is not UTF-8 text");
}

// ---------------------------------------------------------------------------
// Reading.

const ReadJson& Member(const ReadJson& object, std::string_view key, const Place& place) {
    const auto it = object.find(key);
    if (it == object.end()) place.Fail(Quoted(key) + " is missing");
    return *it;
}

std::string TextMember(const ReadJson& object, std::string_view key, const Place& place,
                       bool required) {
    const auto it = object.find(key);
    if (it == object.end()) {
        if (required) place.Fail(Quoted(key) + " is missing");
        return {};
    }
    if (!it->is_string()) place.Fail(Quoted(key) + " must be text, not " + Shown(*it));
    return it->get<std::string>();
}

// A number as text: a JSON string as it stands, a JSON number as the JSON
// library writes it (the shortest text that reads back as the same value), so
// a session written by a script with plain numbers reads too.
std::string NumberText(const ReadJson& object, const Field& field, const Place& place) {
    const auto it = object.find(field.key);
    if (it == object.end()) {
        if (field.optional) return {};
        place.Fail(Quoted(field.key) + " is missing");
    }
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    place.Fail(Quoted(field.key) + " must be " + std::string(RangeText(field.range)) + ", not " +
               Shown(*it));
}

// A roulette's list of numbers: texts as written (or JSON numbers, as the
// other numbers may be), each a number.
std::vector<fit::JudgementNumber> NumberList(const ReadJson& object, std::string_view key,
                                             const Place& place) {
    const ReadJson& list = Member(object, key, place);
    if (!list.is_array()) place.Fail(Quoted(key) + " must be a list, not " + Shown(list));
    std::vector<fit::JudgementNumber> out;
    for (const ReadJson& item : list) {
        std::string text;
        if (item.is_string()) {
            text = item.get<std::string>();
        } else if (item.is_number()) {
            text = item.dump();
        }
        if (!NumberValue(text)) {
            place.Fail(Quoted(key) + " must hold numbers, not " + Shown(item));
        }
        out.push_back(fit::ReadJudgementNumber(text));
    }
    return out;
}

Judgement ReadJudgement(const ReadJson& value, const Place& place) {
    if (!value.is_object()) place.Fail("must be an object, not " + Shown(value));
    const std::string kindName = TextMember(value, "kind", place, true);
    const std::optional<JudgementKind> kind = KindNamed(kindName);
    if (!kind) {
        place.Fail(
            "'kind' must be one of quantile, median, mode, mean, sd, within, roulette, not " +
            platform::Quoted(kindName));
    }
    Judgement j;
    j.kind = *kind;
    if (j.kind == JudgementKind::Roulette) {
        j.edges = NumberList(value, "edges", place);
        j.chips = NumberList(value, "chips", place);
    }
    if (j.kind == JudgementKind::Median) j.percent = j.Percent();
    for (const Field& field : FieldsOf(j.kind)) {
        std::string text = NumberText(value, field, place);
        if (text.empty() && field.optional) continue;
        j.*field.member = fit::ReadJudgementNumber(text);
    }
    CheckJudgement(j, place);
    return j;
}

// A shape parameter of a picked Beta: a number above 0.
double ShapeMember(const ReadJson& object, std::string_view key, const Place& place) {
    const ReadJson& number = Member(object, key, place);
    if (!number.is_number() || !std::isfinite(number.get<double>()) ||
        !(number.get<double>() > 0)) {
        place.Fail(Quoted(key) + " must be a number above 0, not " + Shown(number));
    }
    return number.get<double>();
}

BetaShape ReadPicked(const ReadJson& value, const Place& place) {
    if (!value.is_object()) place.Fail("must be an object, not " + Shown(value));
    return BetaShape{ShapeMember(value, "a", place), ShapeMember(value, "b", place)};
}

Expert ReadExpert(const ReadJson& value, const Place& place) {
    if (!value.is_object()) place.Fail("must be an object, not " + Shown(value));
    Expert expert;
    expert.name = TextMember(value, "name", place, true);
    expert.notes = TextMember(value, "notes", place, false);
    if (const auto it = value.find("weight"); it != value.end()) {
        if (!it->is_number() || !(it->get<double>() > 0) || !std::isfinite(it->get<double>())) {
            place.Fail("'weight' must be a number above 0, not " + Shown(*it));
        }
        expert.weight = it->get<double>();
    }
    const ReadJson& judgements = Member(value, "judgements", place);
    if (!judgements.is_array()) place.Fail("'judgements' must be a list, not " + Shown(judgements));
    for (std::size_t i = 0; i < judgements.size(); ++i) {
        expert.judgements.push_back(
            ReadJudgement(judgements[i], place.Inside(Nth("judgement", i))));
    }
    if (const auto it = value.find("picked"); it != value.end()) {
        expert.picked = ReadPicked(*it, place.Inside("picked"));
    }
    return expert;
}

ChosenPrior ReadPrior(const ReadJson& value, std::size_t experts, const Place& place) {
    if (!value.is_object()) place.Fail("must be an object, not " + Shown(value));
    const std::string name = TextMember(value, "choice", place, true);
    const std::optional<PriorChoice> choice = PriorChoiceNamed(name);
    if (!choice) {
        place.Fail("'choice' must be one of linear-beta, log-pool, expert, not " +
                   platform::Quoted(name));
    }
    ChosenPrior prior;
    prior.choice = *choice;
    if (prior.choice == PriorChoice::Expert) {
        const ReadJson& number = Member(value, "expert", place);
        if (!number.is_number_integer() || number.get<std::int64_t>() < 1 ||
            static_cast<std::uint64_t>(number.get<std::int64_t>()) > experts) {
            place.Fail("'expert' must be the number of an expert, 1 to " +
                       platform::IntToText(static_cast<std::int32_t>(experts)) + ", not " +
                       Shown(number));
        }
        prior.expert = static_cast<std::size_t>(number.get<std::int64_t>() - 1);
    }
    return prior;
}

// "line L, column C" of a byte offset.
std::string Position(std::string_view text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + platform::IntToText(static_cast<std::int32_t>(line)) + ", column " +
           platform::IntToText(static_cast<std::int32_t>(column));
}

[[noreturn]] void FailSystem(std::string_view file, std::string_view doing, int error) {
    throw SessionFileError(std::string(file) + ": " + std::string(doing) + ": " +
                           std::system_category().message(error));
}

// Where the text stops being one that JSON can hold, checked from `from`:
// the offset of the first byte that cannot be in it, npos when every
// character is whole and allowed. A character cut short at the end is left
// for the next read unless `ended`.
std::size_t FirstForbidden(std::string_view text, std::size_t& from, bool ended) {
    while (from < text.size()) {
        const auto c = static_cast<unsigned char>(text[from]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return from;
        const std::size_t length = platform::Utf8CharLength(text, from);
        if (length == 0) {
            // Whole characters fit in four bytes: a shorter rest may be the
            // start of one the next read completes.
            if (!ended && text.size() - from < 4 && c >= 0xC2 && c <= 0xF4)
                return std::string_view::npos;
            return from;
        }
        from += length;
    }
    return std::string_view::npos;
}

// ---------------------------------------------------------------------------
// The JSON layer: limits a hostile file cannot get past.

std::string TooLargeText() {
    return "the file is larger than " +
           platform::IntToText(static_cast<std::int32_t>(kLargestFile >> 20)) +
           " MB, more than any session needs: it is not a Vantrel session";
}

// Thrown from the parser's callback, which has no place to name.
struct TooDeep {};
struct DuplicateKey {
    std::string key;
};

// The file's JSON, with no value nested deeper than kDeepestNesting and no
// object holding a key twice. Linear in the size of the text: members go
// into sorted maps, and each object's keys into a hash set while it is read.
ReadJson ParseJson(std::string_view text, const Place& top) {
    std::vector<std::unordered_set<std::string>> keys;
    const ReadJson::parser_callback_t check = [&keys](int depth, ReadJson::parse_event_t event,
                                                      ReadJson& parsed) {
        switch (event) {
            case ReadJson::parse_event_t::object_start:
            case ReadJson::parse_event_t::array_start:
                if (depth >= kDeepestNesting) throw TooDeep{};
                if (event == ReadJson::parse_event_t::object_start) keys.emplace_back();
                break;
            case ReadJson::parse_event_t::object_end:
                keys.pop_back();
                break;
            case ReadJson::parse_event_t::key:
                if (!keys.back().insert(parsed.get_ref<const std::string&>()).second) {
                    throw DuplicateKey{parsed.get<std::string>()};
                }
                break;
            default:
                break;
        }
        return true;
    };
    try {
        return ReadJson::parse(text, check);
    } catch (const TooDeep&) {
        top.Fail("not a Vantrel session: its values nest deeper than " +
                 platform::IntToText(kDeepestNesting) + " levels");
    } catch (const DuplicateKey& duplicate) {
        top.Fail("not a Vantrel session: the key " + platform::Quoted(duplicate.key) +
                 " appears twice in one object");
    } catch (const ReadJson::parse_error& e) {
        // e.byte counts from 1 to the byte where the parser gave up; past
        // the last byte when the text stopped before the JSON did.
        const std::size_t at = e.byte == 0 ? 0 : e.byte - 1;
        // A byte no JSON holds (a control byte, or one that starts no whole
        // UTF-8 character) is where the text goes wrong, though the parser
        // may only give up after it or past the end: the parser takes a NUL
        // for the end, and the reader keeps no more than the first such byte.
        std::size_t from = 0;
        if (const std::size_t bad = FirstForbidden(text, from, true);
            bad != std::string_view::npos && bad <= at) {
            top.Fail("not a Vantrel session: the text is not valid JSON at " + Position(text, bad));
        }
        const std::string_view what = e.what();
        if (e.byte > text.size() ||
            (e.byte == text.size() && what.find("end of input") != std::string_view::npos)) {
            top.Fail("the file ends too early: it is not whole");
        }
        top.Fail("not a Vantrel session: the text is not valid JSON at " + Position(text, at));
    } catch (const ReadJson::exception& e) {
        // A number beyond the range of a double ("1e999"); the library's
        // message quotes it, however long, after its own words.
        const std::string_view what = e.what();
        const std::size_t open = what.find('\'');
        const std::size_t close = what.rfind('\'');
        if (open == std::string_view::npos || close <= open) {
            top.Fail("not a Vantrel session: a number is beyond the range of the program");
        }
        top.Fail("not a Vantrel session: number overflow parsing " +
                 platform::Quoted(what.substr(open + 1, close - open - 1)));
    }
}

// The version: a whole number from 1 to the newest this program reads. Any
// larger number, however large (beyond 64 bits it is a JSON float), is a
// newer Vantrel's.
void CheckVersion(const ReadJson& version, const Place& top) {
    const bool whole = version.is_number_integer() ||
                       (version.is_number_float() && std::isfinite(version.get<double>()) &&
                        std::floor(version.get<double>()) == version.get<double>());
    if (!whole) top.Fail("'version' must be a whole number, not " + Shown(version));
    const bool newer = version.is_number_unsigned()
                           ? version.get<std::uint64_t>() > std::uint64_t{kFormatVersion}
                           : version.get<double>() > kFormatVersion;
    if (newer) {
        top.Fail("written by a newer Vantrel (session format version " + version.dump() +
                 "; this program reads version " + platform::IntToText(kFormatVersion) +
                 "); open it with a newer Vantrel");
    }
    const bool belowOne =
        version.is_number_unsigned() ? version.get<std::uint64_t>() < 1 : version.get<double>() < 1;
    if (belowOne) top.Fail("'version' must be 1 or more, not " + Shown(version));
}

}  // namespace

void CheckSession(const Session& session, std::string_view fileName) {
    const Place top(fileName);
    CheckText(session.notes, "notes", top);
    CheckText(session.savedBy, "savedBy", top);
    for (std::size_t e = 0; e < session.experts.size(); ++e) {
        const Expert& expert = session.experts[e];
        const Place place = top.Inside(Nth("expert", e));
        CheckText(expert.name, "name", place);
        CheckText(expert.notes, "notes", place);
        if (!(expert.weight > 0) || !std::isfinite(expert.weight)) {
            place.Fail("'weight' must be a number above 0");
        }
        for (std::size_t i = 0; i < expert.judgements.size(); ++i) {
            CheckJudgement(expert.judgements[i], place.Inside(Nth("judgement", i)));
        }
        if (expert.picked && !(std::isfinite(expert.picked->a) && expert.picked->a > 0 &&
                               std::isfinite(expert.picked->b) && expert.picked->b > 0)) {
            place.Inside("picked").Fail("'a' and 'b' must be numbers above 0");
        }
    }
    if (session.prior.choice == PriorChoice::Expert &&
        session.prior.expert >= session.experts.size()) {
        top.Fail("the chosen prior is an expert the session does not have");
    }
}

Session ParseSession(std::string_view text, std::string_view fileName) {
    const Place top(fileName);
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        top.Fail("the file is empty");
    }
    if (text.size() > kLargestFile) top.Fail(TooLargeText());
    const ReadJson root = ParseJson(text, top);
    if (!root.is_object() || !root.contains("format")) {
        top.Fail("not a Vantrel session: it has no 'format' name");
    }
    const ReadJson& format = root["format"];
    if (!format.is_string() || format.get<std::string>() != kFormatName) {
        top.Fail("not a Vantrel session: its format is " + Shown(format) + ", not '" +
                 std::string(kFormatName) + "'");
    }
    CheckVersion(Member(root, "version", top), top);

    Session session;
    session.savedBy = TextMember(root, "savedBy", top, false);
    session.notes = TextMember(root, "notes", top, false);
    const ReadJson& experts = Member(root, "experts", top);
    if (!experts.is_array()) top.Fail("'experts' must be a list, not " + Shown(experts));
    for (std::size_t e = 0; e < experts.size(); ++e) {
        session.experts.push_back(ReadExpert(experts[e], top.Inside(Nth("expert", e))));
    }
    if (const auto it = root.find("prior"); it != root.end()) {
        session.prior = ReadPrior(*it, session.experts.size(), top.Inside("prior"));
    }
    return session;
}

std::string SessionText(const Session& session, std::string_view fileName) {
    CheckSession(session, fileName);
    Json root = Json::object();
    root["format"] = kFormatName;
    root["version"] = kFormatVersion;
    root["savedBy"] = platform::kVersionLine;
    root["notes"] = session.notes;
    Json experts = Json::array();
    for (const Expert& expert : session.experts) {
        Json e = Json::object();
        e["name"] = expert.name;
        e["weight"] = expert.weight;
        e["notes"] = expert.notes;
        Json judgements = Json::array();
        for (const Judgement& j : expert.judgements) {
            Json object = Json::object();
            object["kind"] = KindName(j.kind);
            for (const Field& field : FieldsOf(j.kind)) {
                const fit::JudgementNumber& number = j.*field.member;
                if (!LeftOut(number, field)) object[std::string(field.key)] = Written(number);
            }
            if (j.kind == JudgementKind::Roulette) {
                Json edges = Json::array();
                for (const fit::JudgementNumber& e : j.edges) edges.push_back(Written(e));
                Json chips = Json::array();
                for (const fit::JudgementNumber& c : j.chips) chips.push_back(Written(c));
                object["edges"] = std::move(edges);
                object["chips"] = std::move(chips);
            }
            judgements.push_back(std::move(object));
        }
        e["judgements"] = std::move(judgements);
        if (expert.picked) {
            Json picked = Json::object();
            picked["a"] = expert.picked->a;
            picked["b"] = expert.picked->b;
            e["picked"] = std::move(picked);
        }
        experts.push_back(std::move(e));
    }
    root["experts"] = std::move(experts);
    Json prior = Json::object();
    prior["choice"] = PriorChoiceName(session.prior.choice);
    if (session.prior.choice == PriorChoice::Expert) prior["expert"] = session.prior.expert + 1;
    root["prior"] = std::move(prior);
    return root.dump(2) + "\n";
}

namespace {

// True when the text's first non-blank byte (after a byte order mark) is one
// a session cannot start with; false while there is none yet.
bool CannotStartSession(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    // A byte order mark cut short is not yet a wrong start.
    if (text.size() < 3 && std::string_view("\xEF\xBB\xBF").starts_with(text)) return false;
    return text[first] != '{';
}

}  // namespace

std::string ReadSessionText(int fd, std::string_view name) {
    std::string text;
    std::size_t checked = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailSystem(name, "cannot read", errno);
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kLargestFile) Place(name).Fail(TooLargeText());
        if (const std::size_t bad = FirstForbidden(text, checked, false);
            bad != std::string::npos) {
            text.resize(bad + 1);
            return text;
        }
        if (CannotStartSession(text)) return text;
    }
    if (const std::size_t bad = FirstForbidden(text, checked, true); bad != std::string::npos) {
        text.resize(bad + 1);
    }
    return text;
}

Session LoadSession(const std::filesystem::path& path) {
    const std::string name = path.string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FailSystem(name, "cannot open", errno);
    std::string text;
    try {
        text = ReadSessionText(fd, name);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return ParseSession(text, name);
}

void OpenSession(const std::filesystem::path& path, Session& open) {
    Session read = LoadSession(path);
    open = std::move(read);
}

void SaveSession(const Session& session, const std::filesystem::path& path) {
    const std::string name = path.string();
    const std::string text = SessionText(session, name);

    // The temporary file: hidden, beside the target (a rename never crosses
    // file systems), with a name no other save is using. O_EXCL with mode
    // 0666 lets the umask decide its permissions, as for any new file.
    const std::filesystem::path folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    const std::string stem = "." + path.filename().string() + "." +
                             platform::IntToText(static_cast<std::int32_t>(::getpid())) + ".";
    std::filesystem::path temporary;
    int fd = -1;
    for (std::int32_t attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
        temporary = folder / (stem + platform::IntToText(attempt) + ".tmp");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) FailSystem(name, "cannot save", errno);

    auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        FailSystem(name, "cannot save", error);
    };
    // A file being replaced keeps its permissions.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd, old.st_mode & 07777) != 0) {
        fail(errno);
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) fail(errno);
        // A write that takes nothing without an error would loop forever.
        if (wrote == 0) fail(ENOSPC);
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0) fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) fail(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
    // The rename itself reaches the disk with the folder. The file is in
    // place already, so a folder that cannot be flushed (some file systems
    // refuse) does not fail the save.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace session
