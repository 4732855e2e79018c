// Fuzzes the session file reader with any bytes as the file's text:
//   * a text that does not read gives one error naming the file, a short
//     message of UTF-8 text with no control character in it (it goes to a
//     terminal as it stands);
//   * a text that reads gives a session whose file text reads back as the
//     same session.
// The reader's limits (nesting, size) and its time, linear in the text, are
// what the fuzzer's timeouts and memory limit watch.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/SafeText.h"
#include "session/SessionFile.h"

namespace {

constexpr std::string_view kName = "fuzz.vantrel";

// The longest message the reader may give: its own words, a place and a few
// quoted values, however long the text.
constexpr std::size_t kLongestMessage = 600;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "session: %s: %.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

void CheckMessage(std::string_view message) {
    if (message.substr(0, kName.size() + 2) != std::string(kName) + ": ") {
        Fail("the message does not name the file", message);
    }
    if (message.size() > kLongestMessage) Fail("the message is too long", message.substr(0, 200));
    if (!platform::IsUtf8(message)) Fail("the message is not UTF-8", message);
    for (const char c : message) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) Fail("the message holds a control character", message);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    session::Session read;
    try {
        read = session::ParseSession(text, kName);
    } catch (const session::SessionFileError& e) {
        CheckMessage(e.what());
        return 0;
    }
    std::string written;
    try {
        written = session::SessionText(read, kName);
    } catch (const session::SessionFileError& e) {
        Fail("a session that read does not write", e.what());
    }
    session::Session again;
    try {
        again = session::ParseSession(written, kName);
    } catch (const session::SessionFileError& e) {
        Fail("the written session does not read back", e.what());
    }
    // Writing sets the program that saved it; all else stays.
    read.savedBy = again.savedBy;
    if (!(again == read)) Fail("the written session reads back differently", written);
    return 0;
}
