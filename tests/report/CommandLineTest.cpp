// SPDX-License-Identifier: GPL-3.0-or-later
// `vantrel FILE.vantrel`: which argument names the session, and what
// reaches the window that shows sessions: the whole session read from the
// file, or nothing and a message naming the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/CommandLine.h"
#include "session/SessionFile.h"

namespace {

// Follows a session file from the command line to the window. FindSessionArgument picks one path
// or reports an error; OpenSessionArgument loads the file and hands the session to the receiver
// set with SetSessionReceiver, returning an empty string on success and a message otherwise. That
// receiver outlives a single test, so the fixture installs and clears it around each of its tests,
// and the last test relies on none being set.
TEST(SessionArgument, TheOneArgumentThatIsNotAnOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> path;
        bool error;
    };
    // Having no argument is neither a path nor an error, while two files give an error and no
    // path, not the first one.
    const Case cases[] = {
        {{}, std::nullopt, false},
        {{"three.vantrel"}, "three.vantrel", false},
        {{"--verbose", "a b.vantrel"}, "a b.vantrel", false},
        {{"one.vantrel", "two.vantrel"}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        const calculator::SessionArgument found = calculator::FindSessionArgument(c.arguments);
        EXPECT_EQ(found.path ? std::optional(found.path->string()) : std::nullopt, c.path);
        EXPECT_EQ(!found.error.empty(), c.error) << found.error;
    }
}

class OpenSessionArgument : public testing::Test {
  protected:
    void SetUp() override {
        calculator::SetSessionReceiver(
            [this](session::Session s, const std::filesystem::path& file) {
                received.push_back(std::move(s));
                files.push_back(file);
            });
    }
    // The receiver captures this, and GoogleTest destroys the fixture after each test, so leaving
    // it set would let a later call write into dead vectors.
    void TearDown() override { calculator::SetSessionReceiver({}); }

    std::vector<session::Session> received;
    std::vector<std::filesystem::path> files;
};

TEST_F(OpenSessionArgument, TheWindowTakesTheWholeSession) {
    EXPECT_EQ(calculator::OpenSessionArgument(VANTREL_EXAMPLE_SESSION), "");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], session::LoadSession(VANTREL_EXAMPLE_SESSION));
    EXPECT_EQ(files[0], std::filesystem::path(VANTREL_EXAMPLE_SESSION));
}

TEST_F(OpenSessionArgument, ABadFileNamesItselfAndReachesNoWindow) {
    const std::filesystem::path dir = testing::TempDir();
    const std::filesystem::path broken = dir / "broken session.vantrel";
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before it is opened.
    std::ofstream(broken) << "{\"format\": \"vantrel-session\", \"version\": 1, \"experts\": [";
    const std::filesystem::path missing = dir / "no such session.vantrel";
    for (const auto& path : {broken, missing}) {
        const std::string message = calculator::OpenSessionArgument(path);
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    }
    EXPECT_TRUE(received.empty());
}

// The file is the one that loads above, so the message can only come from the absent receiver.
TEST(OpenSessionArgumentWithoutWindow, SaysThereIsNowhereToShowIt) {
    const std::string message = calculator::OpenSessionArgument(VANTREL_EXAMPLE_SESSION);
    EXPECT_NE(message.find(VANTREL_EXAMPLE_SESSION), std::string::npos);
    EXPECT_NE(message.find("no window"), std::string::npos);
}

}  // namespace
