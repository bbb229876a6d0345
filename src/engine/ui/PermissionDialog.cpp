/*
 * Asks the player a permission question and passes the choice to a callback. install() registers
 * present(), which builds the dialog if none is alive, stores the permission and callback, sets
 * the message and activates the object. Each button ends in reply(), which clears that state,
 * hides the dialog and then calls the callback. One dialog object serves one question at a time
 * and is reused for the next.
 */
#include "engine/ui/PermissionDialog.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine::ui {

namespace {

namespace w = widgets;

constexpr glm::vec4 kVeil{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kSheet{0.97f, 0.97f, 0.99f, 1.0f};
constexpr glm::vec4 kInk{0.11f, 0.12f, 0.15f, 1.0f};
constexpr glm::vec4 kTonal{0.86f, 0.90f, 0.99f, 1.0f};
constexpr glm::vec4 kAccent{0.10f, 0.33f, 0.78f, 1.0f};

// Set by build() and read through get(), which is tested for null before use, so present() can
// build a new dialog once the old one is gone.
Ref<PermissionDialog> dialog;

// Overlapping white shapes form the silhouette, from the knob at y 24 down to the clapper at y
// 100.
std::shared_ptr<const Sprite> bell() {
    Painter p(128, 128);
    const glm::vec4 white(1.0f);
    p.fillCircle({64.0f, 56.0f}, 30.0f, white);
    p.fillRect({34.0f, 56.0f}, {94.0f, 84.0f}, white);
    p.fillRoundRect({24.0f, 80.0f}, {104.0f, 92.0f}, 6.0f, white);
    p.fillCircle({64.0f, 100.0f}, 10.0f, white);
    p.fillCircle({64.0f, 24.0f}, 6.0f, white);
    return p.toSprite();
}

// The question as a message id and its arguments: the product's name and, for a permission
// without its own wording, the permission's name in words.
struct Question {
    std::string id;
    std::vector<std::string> args;
};

Question questionOf(const std::string& permission) {
    if (permission == "android.permission.POST_NOTIFICATIONS")
        return {"Allow {0} to send you notifications?", {Device::productName()}};
    // Keeps what follows the last dot: "android.permission.READ_CONTACTS" ends up as "read
    // contacts". Without a dot, rfind gives npos, npos + 1 wraps to 0 and the whole string is
    // used.
    std::string word = permission.substr(permission.rfind('.') + 1);
    std::replace(word.begin(), word.end(), '_', ' ');
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    return {"Allow {0} to use {1}?", {Device::productName(), word}};
}

}  // namespace

void PermissionDialog::install() { Permissions::setPresenter(&PermissionDialog::present); }

PermissionDialog* PermissionDialog::current() { return dialog.get(); }

std::string PermissionDialog::question(const std::string& permission) {
    const Question q = questionOf(permission);
    return locale::Localization::instance().format(q.id, q.args);
}

void PermissionDialog::present(const std::string& permission, std::function<void(Permissions::Answer)> answer) {
    Engine* e = Engine::current();
    if (!e) return;
    PermissionDialog* d = dialog.get();
    if (!d) d = &build(e->world());
    d->permission_ = permission;
    d->reply_ = std::move(answer);
    if (d->message_) {
        Question q = questionOf(permission);
        // The strings can be moved out because q is a local copy made for this question.
        d->message_->setKey(std::move(q.id), std::move(q.args));
    }
    d->gameObject().setActive(true);
}

PermissionDialog& PermissionDialog::build(World& world) {
    Canvas& canvas = w::canvas(world, "PermissionDialog", kSortOrder);
    GameObject& root = canvas.gameObject();
    root.setKeepAcrossScenes(true);
    PermissionDialog& d = root.addComponent<PermissionDialog>();
    // Recorded here so that current() and the next present() find this object.
    dialog = Ref<PermissionDialog>(&d);

    // The veil takes every press, so the game below waits for the answer.
    w::fill(world, root.transform(), "Veil").gameObject().addComponent<Image>().setColor(kVeil);
    Transform& sheet =
        w::panel(world, root.transform(), "Panel", {{0.0f, 0.0f}, {900.0f, 700.0f}}, kSheet, 44.0f).transform();
    Image& badge =
        w::image(world, sheet, "Icon", icons::circle(128), {{0.0f, -50.0f}, {110.0f, 110.0f}, {0.5f, 1.0f}}, kAccent);
    w::image(world, badge.transform(), "Bell", bell(), {{0.0f, 0.0f}, {70.0f, 70.0f}}).setRaycastTarget(false);
    Text& message =
        w::text(world, sheet, "Message", "", {{0.0f, -190.0f}, {780.0f, 130.0f}, {0.5f, 1.0f}}, 44.0f, kInk);
    message.setWrap(true);
    message.setBold(true);
    // Kept so that present() can change the wording each time without rebuilding the sheet.
    d.message_ = Ref<Text>(&message);

    // Ties a button's object name and label to the member function its click calls; a further
    // choice needs a row here and room on the sheet.
    struct Choice {
        const char* name;
        const char* label;
        void (PermissionDialog::*call)();
    };
    const Choice choices[] = {{"Allow", "Allow", &PermissionDialog::Allow},
                              {"Deny", "Don't allow", &PermissionDialog::Deny},
                              {"DontAskAgain", "Don't allow, don't ask again", &PermissionDialog::DontAskAgain}};
    // The buttons sit at y 260, 148 and 36; a step of 112 with a height of 92 leaves gaps of 20.
    float y = 260.0f;
    for (const Choice& c : choices) {
        Button& b = w::button(world, sheet, c.name, c.label, {{0.0f, y}, {780.0f, 92.0f}, {0.5f, 0.0f}}, kTonal,
                              kAccent, 38.0f);
        b.onClick().addPersistentListener(d, c.call);
        y -= 112.0f;
    }
    return d;
}

void PermissionDialog::Allow() { reply(Permissions::Answer::Granted); }
void PermissionDialog::Deny() { reply(Permissions::Answer::Denied); }
void PermissionDialog::DontAskAgain() { reply(Permissions::Answer::DeniedDontAskAgain); }

void PermissionDialog::reply(Permissions::Answer answer) {
    // Hidden first: the answer may show the next question at once.
    auto fn = std::move(reply_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. This must
    // come before the call below, because a callback that presents another question stores a new
    // reply_, which clearing afterwards would lose.
    reply_ = nullptr;
    permission_.clear();
    gameObject().setActive(false);
    // Empty when no question is pending, so a stray second press calls nothing.
    if (fn) fn(answer);
}

}  // namespace engine::ui
