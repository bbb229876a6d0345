// The permission dialog as the presenter of Permissions: one modal canvas above the game, kept
// across scenes, its three buttons giving the three answers.

#include "UiTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/device/Device.h"
#include "engine/device/Permissions.h"
#include "engine/ui/Button.h"
#include "engine/ui/PermissionDialog.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Permissions;
using engine::ui::PermissionDialog;

// Runs the permission dialog together with Permissions: a request shows the dialog, a button click
// answers it, and the tests read the answer after one more frame. Each callback adds a word to a
// shared list, so both the order and the number of answers can be compared. Stored answers count
// as much as clicks, since a request after a grant or a final refusal must leave the dialog
// hidden.
constexpr const char* kNotify = "android.permission.POST_NOTIFICATIONS";

struct PermissionDialogTest : uitest::UiFixture {
    // The data folder is set before the reload, so that Permissions works from this test's folder
    // when the dialog becomes its presenter.
    PermissionDialogTest() {
        std::filesystem::create_directories(dir);
        engine::Paths::setDataDir(dir);
        Permissions::reload();
        PermissionDialog::install();
    }
    // Permissions is static and outlives the fixture, so the presenter is cleared here, before the
    // base class takes down the world that holds the dialog.
    ~PermissionDialogTest() override {
        Permissions::setPresenter(nullptr);
        Permissions::reload();
        std::filesystem::remove_all(dir);
    }
    void request() {
        Permissions::request(
            kNotify, [this](const std::string&) { heard.push_back("granted"); },
            [this](const std::string&) { heard.push_back("denied"); },
            [this](const std::string&) { heard.push_back("dontAskAgain"); });
    }
    engine::ui::Button& button(const std::string& name) {
        engine::GameObject* o = world().find("PermissionDialog/Panel/" + name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<engine::ui::Button>();
    }

    // The process id keeps test programs running side by side out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("td_dialog_" + std::to_string(::getpid()));
    std::vector<std::string> heard;
};

TEST_F(PermissionDialogTest, AsksAboveEverythingAndHandsOverTheAnswer) {
    request();
    PermissionDialog* d = PermissionDialog::current();
    ASSERT_NE(d, nullptr);
    engine::GameObject& root = d->gameObject();
    EXPECT_TRUE(root.activeInHierarchy());
    EXPECT_TRUE(root.keepAcrossScenes());
    EXPECT_EQ(root.getComponent<engine::ui::Canvas>()->sortOrder(), PermissionDialog::kSortOrder);
    EXPECT_EQ(d->permission(), kNotify);
    EXPECT_EQ(world().find("PermissionDialog/Panel/Message")->getComponent<engine::ui::Text>()->text(),
              "Allow " + engine::Device::productName() + " to send you notifications?");

    EXPECT_TRUE(button("DontAskAgain").click());
    EXPECT_FALSE(root.activeSelf()) << "the dialog goes with the answer";
    t.frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"dontAskAgain"});

    // Refused for good: the next request is answered without the dialog.
    request();
    EXPECT_FALSE(root.activeSelf());
    t.frames(1);
    // The second entry came from the stored refusal, with no click.
    EXPECT_EQ(heard, (std::vector<std::string>{"dontAskAgain", "dontAskAgain"}));
}

TEST_F(PermissionDialogTest, EachButtonGivesItsAnswer) {
    struct Case {
        const char* button;
        const char* heard;
        bool granted;
    };
    // Deny has to come first: it leaves the permission open to another request, whereas after
    // Allow the dialog would stay hidden and the assertion in the next round would fail.
    for (const Case& c : {Case{"Deny", "denied", false}, Case{"Allow", "granted", true}}) {
        request();
        ASSERT_TRUE(PermissionDialog::current()->gameObject().activeSelf()) << c.button;
        EXPECT_TRUE(button(c.button).click());
        t.frames(1);
        EXPECT_EQ(heard.back(), c.heard);
        EXPECT_EQ(Permissions::isGranted(kNotify), c.granted) << c.button;
    }
    // Answered once and for all: no dialog after a grant, even at the next start.
    Permissions::reload();
    request();
    EXPECT_FALSE(PermissionDialog::current()->gameObject().activeSelf());
}

}  // namespace
