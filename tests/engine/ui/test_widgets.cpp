// Buttons (persistent and runtime listeners through instantiate), pressed and disabled looks,
// sliders dragged by a pointer, and input fields typed into through the Input subsystem.
#include "UiTest.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiFixture;

namespace {

// Stands in for a page component a button calls (Cloneable so templates with it are copied).
struct Counter : Cloneable<Counter> {
    int clicks = 0;
    int last = 0;
    void Click() { ++clicks; }
    void Select(int n) {
        ++clicks;
        last = n;
    }
};

struct WidgetFixture : UiFixture {
    Canvas& c = canvas();
};

}  // namespace

// Suites are named after what they test.
using Widgets = WidgetFixture;

TEST_F(Widgets, PersistentListenersSurviveInstantiateAndAimAtTheCopies) {
    // A card template: the button calls a component inside the template and one outside it.
    auto& outside = world().createObject("levelSelection");
    Counter& page = outside.addComponent<Counter>();
    auto& card = element(c.gameObject(), "card", {0.5f, 0.5f}, {0, 0}, {200, 200}).gameObject();
    Counter& own = card.addComponent<Counter>();
    card.addComponent<Image>();
    Button& b = card.addComponent<Button>();
    b.onClick().addPersistentListener(page, &Counter::Select, 7);
    b.onClick().addPersistentListener(own, &Counter::Click);
    int plain = 0;
    b.onClick().addPersistentListener([&plain] { ++plain; });
    int runtime = 0;
    b.onClick().addListener([&runtime] { ++runtime; });

    GameObject* copy = world().instantiate(card, &c.transform());
    ASSERT_NE(copy, nullptr);
    Button* cb = copy->getComponent<Button>();
    Counter* copyOwn = copy->getComponent<Counter>();
    ASSERT_TRUE(cb && copyOwn);
    EXPECT_EQ(cb->onClick().persistentListenerCount(), 3u);
    EXPECT_EQ(cb->onClick().listenerCount(), 0u);  // runtime listeners stay with the original

    EXPECT_TRUE(cb->click());
    EXPECT_EQ(page.clicks, 1);      // outside the template: the same target
    EXPECT_EQ(page.last, 7);        // with its fixed argument
    EXPECT_EQ(copyOwn->clicks, 1);  // inside: the copy's own component
    EXPECT_EQ(own.clicks, 0);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(runtime, 0);

    // removeAllListeners drops the runtime ones only.
    b.onClick().removeAllListeners();
    b.click();
    EXPECT_EQ(own.clicks, 1);
    EXPECT_EQ(runtime, 0);
    EXPECT_EQ(page.clicks, 2);

    // A listener whose target is gone is skipped, the others still run.
    world().destroyImmediate(outside);
    EXPECT_TRUE(cb->click());
    EXPECT_EQ(copyOwn->clicks, 2);
}

TEST_F(Widgets, ListenersAddedDuringAClickRunFromTheNextClick) {
    auto& o = element(c.gameObject(), "b", {0.5f, 0.5f}, {0, 0}, {10, 10}).gameObject();
    Button& b = o.addComponent<Button>();
    int later = 0;
    b.onClick().addListener([&] { b.onClick().addListener([&] { ++later; }); });
    b.click();
    EXPECT_EQ(later, 0);
    b.click();
    EXPECT_EQ(later, 1);
}

TEST_F(Widgets, PressedAndDisabledLooksTintTheTargetGraphic) {
    auto& o = element(c.gameObject(), "Play", {0.5f, 0.5f}, {0, 0}, {100, 50}).gameObject();
    Image& img = o.addComponent<Image>();
    img.setColor({0.2f, 0.6f, 1.0f, 1.0f});
    Button& b = o.addComponent<Button>();
    int clicks = 0;
    b.onClick().addListener([&] { ++clicks; });
    ASSERT_EQ(b.targetGraphic(), &img);

    PointerEventData e;
    b.onPointerDown(e);
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(img.tint(), b.colors().pressed);
    // The draw colour is the image's colour times the tint.
    const DrawList& list = ui.build({1920, 1080});
    ASSERT_FALSE(list.vertices().empty());
    EXPECT_NEAR(list.vertices()[0].color.b, b.colors().pressed.b, 1e-6f);
    b.onPointerUp(e);
    EXPECT_EQ(img.tint(), b.colors().normal);

    // A group that is not interactable greys the button out and swallows clicks.
    CanvasGroup& g = c.gameObject().addComponent<CanvasGroup>();
    g.setInteractable(false);
    b.refreshLook();
    EXPECT_FALSE(b.interactable());
    EXPECT_EQ(img.tint(), b.colors().disabled);
    b.onPointerClick(e);
    EXPECT_EQ(clicks, 0);
    g.setInteractable(true);
    b.setInteractable(false);
    EXPECT_FALSE(b.click());
    b.setInteractable(true);
    o.setActive(false);
    EXPECT_FALSE(b.click());  // hidden buttons do not click
    o.setActive(true);
    EXPECT_TRUE(b.click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, SliderFollowsThePointerAndMovesFillAndHandle) {
    auto& o = element(c.gameObject(), "volume", {0.5f, 0.5f}, {0, 0}, {400, 40}).gameObject();
    o.transform().setLocalScale({2.0f, 1.0f, 1.0f});  // 800 canvas units wide on screen
    Slider& s = o.addComponent<Slider>();
    RectTransform& fill = element(o, "Fill", {0, 0}, {0, 0}, {0, 0});
    RectTransform& handle = element(o, "Handle", {0.5f, 0.5f}, {0, 0}, {30, 0});
    s.setFillRect(&fill);
    s.setHandleRect(&handle);
    s.setRange(0.0f, 10.0f);
    std::vector<float> heard;
    s.onValueChanged().addListener([&](float v) { heard.push_back(v); });

    PointerEventData e;
    e.canvasPosition = {960.0f - 400.0f + 200.0f, 540.0f};  // a quarter along
    s.onPointerDown(e);
    EXPECT_NEAR(s.value(), 2.5f, 1e-4f);
    e.canvasPosition.x = 960.0f + 1000.0f;  // dragged past the end: clamped
    s.onDrag(e);
    EXPECT_EQ(s.value(), 10.0f);
    s.setWholeNumbers(true);
    e.canvasPosition.x = 960.0f - 400.0f + 0.33f * 800.0f;
    s.onDrag(e);
    EXPECT_EQ(s.value(), 3.0f);
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 10.0f, 3.0f}));

    EXPECT_NEAR(fill.size().x, 0.3f * 400.0f, 1e-3f);
    EXPECT_NEAR(handle.canvasCenter().x, 960.0f - 400.0f + 0.3f * 800.0f, 1e-3f);
    s.setValueWithoutNotify(-5.0f);
    EXPECT_EQ(s.value(), 0.0f);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(Widgets, InputFieldTypesThroughTextInputWithinTheCharacterLimit) {
    auto& in = t.engine.addSubsystem<input::Input>();
    auto& o = element(c.gameObject(), "inputFieldObj", {0.5f, 0.5f}, {0, 0}, {500, 80}).gameObject();
    auto& textObj = element(o, "Text", {0.5f, 0.5f}, {0, 0}, {480, 80}).gameObject();
    auto& phObj = element(o, "Placeholder", {0.5f, 0.5f}, {0, 0}, {480, 80}).gameObject();
    Text& shown = textObj.addComponent<Text>();
    Text& placeholder = phObj.addComponent<Text>();
    placeholder.setText("Player_19000");
    InputField& f = o.addComponent<InputField>();
    f.setTextComponent(&shown);
    f.setPlaceholder(&placeholder);
    f.setCharacterLimit(6);
    std::vector<std::string> ended;
    f.onEndEdit().addListener([&](const std::string& s) { ended.push_back(s); });
    t.frames(1);
    EXPECT_TRUE(phObj.activeSelf());

    PointerEventData e;
    f.onPointerClick(e);
    EXPECT_TRUE(f.isFocused());
    EXPECT_TRUE(in.textInputActive());  // the phone's keyboard comes up
    in.injectText("Zoë  driver");
    t.frames(2);
    EXPECT_EQ(f.text(), "Zoë  d");  // six characters, the two blanks kept
    EXPECT_EQ(shown.text(), "Zoë  d");
    EXPECT_FALSE(phObj.activeSelf());

    for (int i = 0; i < 3; ++i) {
        in.injectKey(SDL_SCANCODE_BACKSPACE);
        t.frames(2);
    }
    EXPECT_EQ(f.text(), "Zoë");
    in.injectKey(SDL_SCANCODE_BACKSPACE);
    t.frames(2);
    EXPECT_EQ(f.text(), "Zo");  // one backspace removes the whole two-byte character

    in.injectKey(SDL_SCANCODE_RETURN);
    t.frames(2);
    EXPECT_FALSE(f.isFocused());
    EXPECT_FALSE(in.textInputActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"Zo"}));

    // Typing while not focused changes nothing; setText is cut to the limit too.
    in.injectText("xyz");
    t.frames(2);
    EXPECT_EQ(f.text(), "Zo");
    f.setText("abcdefghij");
    EXPECT_EQ(f.text(), "abcdef");
    f.setText("");
    EXPECT_TRUE(phObj.activeSelf());
}
