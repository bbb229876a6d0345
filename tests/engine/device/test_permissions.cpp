// Runtime permissions: what the platform remembers of each answer, within a run and across
// starts (a start = Permissions::reload over the same data folder), with a presenter standing
// in for the player.

#include "../core/TestWorld.h"

#include "engine/core/Paths.h"
#include "engine/device/Permissions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Permissions;
using Answer = Permissions::Answer;

constexpr const char* kNotify = "android.permission.POST_NOTIFICATIONS";
constexpr const char* kCamera = "android.permission.CAMERA";

// Permissions is used through static calls, so its state is shared by the tests of one process;
// the fixture gives each test a fresh folder and reloads before and after it.
class PermissionsTest : public ::testing::Test {
protected:
    PermissionsTest() {
        std::filesystem::create_directories(dir);
        engine::Paths::setDataDir(dir);
        // The folder must be set first, because reload() takes the remembered answers from it.
        Permissions::reload();
        // Keeps the answer callback instead of calling it, so a test decides when and how the
        // player answers.
        Permissions::setPresenter([this](const std::string& name, std::function<void(Answer)> answer) {
            asked.push_back(name);
            reply = std::move(answer);
        });
    }
    ~PermissionsTest() override {
        // The presenter captures this, so it has to be removed before the fixture is gone.
        Permissions::setPresenter(nullptr);
        Permissions::reload();
        std::filesystem::remove_all(dir);
    }

    /// Requests `name`, recording which callback heard what.
    void request(const std::string& name) {
        Permissions::request(
            name, [this](const std::string& n) { heard.push_back("granted " + n); },
            [this](const std::string& n) { heard.push_back("denied " + n); },
            [this](const std::string& n) { heard.push_back("dontAskAgain " + n); });
    }
    /// The player answers the question on screen; answers arrive on the next frame.
    void answer(Answer a) {
        ASSERT_TRUE(reply) << "no question is on screen";
        // Cleared before the call, not after: answering may bring up the next question at once,
        // and the presenter then stores a new reply that must not be wiped.
        auto fn = std::move(reply);
        reply = nullptr;
        fn(a);
    }
    void restart() { Permissions::reload(); }
    // The temporary stream is closed at the end of the statement, so the text is written out
    // before a restart reads it.
    void write(const std::string& text) { std::ofstream(Permissions::file()) << text; }

    // The process id keeps test processes that run side by side out of each other's folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("td_permissions_" + std::to_string(::getpid()));
    enginetest::TestEngine t;
    std::vector<std::string> asked, heard;
    std::function<void(Answer)> reply;
};

TEST_F(PermissionsTest, AGrantStaysGrantedAndIsNeverAskedAgain) {
    EXPECT_FALSE(Permissions::isGranted(kNotify));
    request(kNotify);
    EXPECT_EQ(asked, std::vector<std::string>{kNotify});
    answer(Answer::Granted);
    EXPECT_TRUE(heard.empty()) << "answers come on the main loop, not inside the click";
    t.frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{std::string("granted ") + kNotify});
    EXPECT_TRUE(Permissions::isGranted(kNotify));

    restart();
    EXPECT_TRUE(Permissions::isGranted(kNotify));
    request(kNotify);
    t.frames(1);
    EXPECT_EQ(asked.size(), 1u) << "no question once granted";
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard.back(), std::string("granted ") + kNotify);
}

TEST_F(PermissionsTest, APlainDenialIsAskedAgainAtTheNextStart) {
    request(kNotify);
    answer(Answer::Denied);
    t.frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{std::string("denied ") + kNotify});
    EXPECT_FALSE(Permissions::isGranted(kNotify));

    restart();
    request(kNotify);
    EXPECT_EQ(asked.size(), 2u);
    answer(Answer::Granted);
    t.frames(1);
    EXPECT_TRUE(Permissions::isGranted(kNotify));
}

TEST_F(PermissionsTest, DontAskAgainAnswersAtOnceEveryTimeAfter) {
    request(kNotify);
    answer(Answer::DeniedDontAskAgain);
    t.frames(1);
    // The first round asks again in the same run, the second after a restart. With the first
    // answer that makes three callbacks from a single question.
    for (int start = 0; start < 2; ++start) {
        request(kNotify);
        t.frames(1);
        restart();
    }
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_EQ(heard.size(), 3u);
    for (const std::string& h : heard) EXPECT_EQ(h, std::string("dontAskAgain ") + kNotify);
    EXPECT_FALSE(Permissions::isGranted(kNotify));
}

// One question at a time; the one behind waits, and one already answered needs no question.
TEST_F(PermissionsTest, RequestsWaitTheirTurn) {
    request(kNotify);
    request(kCamera);
    request(kNotify);
    EXPECT_EQ(asked, std::vector<std::string>{kNotify});
    // The question on screen counts as pending too.
    EXPECT_EQ(Permissions::pending(), 3u);
    // No frame runs between the two answers: the next question appears as soon as the one before
    // it is answered.
    answer(Answer::Granted);
    EXPECT_EQ(asked, (std::vector<std::string>{kNotify, kCamera}));
    answer(Answer::Denied);
    t.frames(1);
    EXPECT_EQ(asked.size(), 2u) << "the second notification request is answered from memory";
    EXPECT_EQ(heard, (std::vector<std::string>{std::string("granted ") + kNotify, std::string("denied ") + kCamera,
                                               std::string("granted ") + kNotify}));
    EXPECT_EQ(Permissions::pending(), 0u);
}

TEST_F(PermissionsTest, AnUnreadableFileCountsAsNoAnswers) {
    // Broken syntax, a list instead of an object, an unknown word and a value that is not a
    // string: each must leave the permission ungranted and the question still to be asked.
    for (const char* text : {"{ not json", "[\"granted\"]", "{\"android.permission.POST_NOTIFICATIONS\": \"maybe\"}",
                             "{\"android.permission.POST_NOTIFICATIONS\": true}"}) {
        write(text);
        restart();
        EXPECT_FALSE(Permissions::isGranted(kNotify)) << text;
        request(kNotify);
        EXPECT_EQ(asked.size(), 1u) << text;
        // The question is left unanswered, so the records are emptied for the next text; the
        // restart there drops the question itself.
        asked.clear();
        reply = nullptr;
    }
    // The next answer replaces the bad file with a good one.
    write("{ not json");
    restart();
    request(kNotify);
    answer(Answer::Granted);
    // Reading the file back shows that the answer was saved as soon as it was given, with no frame
    // in between.
    restart();
    EXPECT_TRUE(Permissions::isGranted(kNotify));
}

// Scripted runs answer in advance by writing the file.
TEST_F(PermissionsTest, AFileWrittenBeforehandAnswersWithoutAQuestion) {
    write("{\"android.permission.POST_NOTIFICATIONS\": \"granted\", \"android.permission.CAMERA\": \"dontAskAgain\"}");
    restart();
    EXPECT_TRUE(Permissions::isGranted(kNotify));
    // The stored refusal still reaches its callback, though the presenter is not called.
    request(kCamera);
    t.frames(1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(heard, std::vector<std::string>{std::string("dontAskAgain ") + kCamera});
}

TEST_F(PermissionsTest, WithoutAPresenterARequestStaysUnanswered) {
    Permissions::setPresenter(nullptr);
    // With nobody to ask, the request is dropped: no callback, no place in the queue and no saved
    // answer that a later start could take for a refusal.
    request(kNotify);
    t.frames(2);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Permissions::pending(), 0u) << "nothing is kept waiting";
    EXPECT_FALSE(std::filesystem::exists(Permissions::file()));
}

// A question asked before a restart that is answered after it belongs to the old run.
TEST_F(PermissionsTest, AnAnswerToAnOldQuestionIsIgnored) {
    request(kNotify);
    // A copy keeps the old question's callback at hand after the restart has put it out of date.
    auto old = reply;
    restart();
    old(Answer::Granted);
    t.frames(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(Permissions::isGranted(kNotify));
}

}  // namespace
