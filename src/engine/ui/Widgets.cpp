/*
 * Assembles interface widgets from two primitives: rect gives a child a fixed place in its parent
 * and fill stretches one over it, and the larger builders add graphics and a control component to
 * the objects these return. The slider and the input field create their child parts first, then
 * hand the control pointers to them. Corner sprites come from one process-wide cache behind a
 * mutex; the builders take no lock around the world they change.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

namespace engine::ui::widgets {

// The cache holds weak pointers, so it does not keep a sprite alive: once the last holder lets go,
// the next request for that radius builds it anew. An unseen radius gets an empty entry and takes
// the same path. The lock covers the build too, so two threads asking for one radius share one
// sprite.
std::shared_ptr<const Sprite> rounded(int radius) {
    static std::mutex m;
    static std::map<int, std::weak_ptr<const Sprite>> cache;
    std::lock_guard<std::mutex> lock(m);
    if (auto s = cache[radius].lock()) return s;
    std::shared_ptr<const Sprite> s = icons::roundedRect(radius);
    cache[radius] = s;
    return s;
}

Canvas& canvas(World& world, const std::string& name, int sortOrder) {
    auto& o = world.createObject(name);
    auto& c = o.addComponent<Canvas>();
    c.setSortOrder(sortOrder);
    return c;
}

RectTransform& rect(World& world, Transform& parent, const std::string& name, const Place& at) {
    auto& o = world.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.place(at.anchor, at.pos, at.size);
    return rt;
}

RectTransform& fill(World& world, Transform& parent, const std::string& name, float inset) {
    auto& o = world.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.stretch(inset, inset, inset, inset);
    return rt;
}

namespace {
// A radius of 24 asks for a 48-pixel sprite, and the slice scale of 0.5 brings its corners back to
// 24 units. Zero or less returns before the image's sprite or type is touched.
void makeRounded(Image& img, float radius) {
    if (radius <= 0.0f) return;
    // Sprites are drawn at twice the radius in pixels and halved, so corners stay smooth when scaled up.
    img.setSprite(rounded(static_cast<int>(std::lround(radius * 2.0f))));
    img.setType(Image::Type::Sliced);
    img.setSliceScale(0.5f);
}
}  // namespace

Image& panel(World& world, Transform& parent, const std::string& name, const Place& at, glm::vec4 color, float radius) {
    auto& img = rect(world, parent, name, at).gameObject().addComponent<Image>();
    img.setColor(color);
    makeRounded(img, radius);
    return img;
}

// Bytes from 0x80 up count as letters, so UTF-8 text outside ASCII becomes a key too: "x2" and "é"
// are keys, "50%" is plain. The cast is needed because isalpha is undefined for negative char
// values. At size 40 the text may shrink to 24.
void setLabel(Text& t, const std::string& s, float fontSize) {
    const bool words = std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalpha(u) || u >= 0x80;
    });
    if (words) t.setKey(s);
    else t.setText(s);
    t.setFontSize(fontSize);
    t.setMinFontSize(fontSize * kShrinkLimit);
}

Text& text(World& world, Transform& parent, const std::string& name, const std::string& s, const Place& at,
           float fontSize, glm::vec4 color, HAlign align) {
    auto& t = rect(world, parent, name, at).gameObject().addComponent<Text>();
    setLabel(t, s, fontSize);
    t.setColor(color);
    t.setAlignment(align, VAlign::Middle);
    t.setRaycastTarget(false);
    return t;
}

Image& image(World& world, Transform& parent, const std::string& name, std::shared_ptr<const Sprite> sprite,
             const Place& at, glm::vec4 color) {
    auto& img = rect(world, parent, name, at).gameObject().addComponent<Image>();
    img.setSprite(std::move(sprite));
    img.setColor(color);
    img.setPreserveAspect(true);
    return img;
}

Button& button(World& world, Transform& parent, const std::string& name, const std::string& label, const Place& at,
               glm::vec4 color, glm::vec4 labelColor, float fontSize) {
    // Half the height gives fully round ends until the cap: a button 40 high gets radius 20, one
    // 100 high gets 28 rather than 50.
    Image& bg = panel(world, parent, name, at, color, std::min(at.size.y * 0.5f, 28.0f));
    Button& b = bg.gameObject().addComponent<Button>();
    b.setTargetGraphic(&bg);
    if (!label.empty()) {
        auto& rt = fill(world, bg.transform(), "Text", 8.0f);
        Text& t = rt.gameObject().addComponent<Text>();
        setLabel(t, label, fontSize);
        t.setColor(labelColor);
        t.setBold(true);
        // The label lies over the background, which is the button's target graphic, so it stays
        // out of hit testing and leaves presses to the background.
        t.setRaycastTarget(false);
    }
    return b;
}

Slider& slider(World& world, Transform& parent, const std::string& name, const Place& at, glm::vec4 track,
               glm::vec4 fillColor, glm::vec4 knob) {
    RectTransform& root = rect(world, parent, name, at);
    const float h = at.size.y;
    // A slider 40 high gets a bar of 14, inset 13 above and below; one 8 high would get 2.8 and is
    // held at 4, inset 2.
    const float barH = std::max(4.0f, h * 0.35f);
    auto& bgRt = fill(world, root.transform(), "Background");
    bgRt.stretch(0.0f, (h - barH) * 0.5f, 0.0f, (h - barH) * 0.5f);
    Image& bg = bgRt.gameObject().addComponent<Image>();
    bg.setColor(track);
    makeRounded(bg, barH * 0.5f);

    auto& area = fill(world, root.transform(), "Fill Area");
    area.stretch(0.0f, (h - barH) * 0.5f, 0.0f, (h - barH) * 0.5f);
    auto& fillRt = fill(world, area.transform(), "Fill");
    Image& f = fillRt.gameObject().addComponent<Image>();
    f.setColor(fillColor);
    makeRounded(f, barH * 0.5f);
    f.setRaycastTarget(false);

    auto& handleArea = fill(world, root.transform(), "Handle Slide Area");
    auto& handleRt = rect(world, handleArea.transform(), "Handle", {{0.0f, 0.0f}, {h, 0.0f}, {0.5f, 0.5f}});
    Image& k = handleRt.gameObject().addComponent<Image>();
    k.setSprite(icons::circle(128));
    k.setColor(knob);

    Slider& s = root.gameObject().addComponent<Slider>();
    s.setTargetGraphic(&k);
    s.setFillRect(&fillRt);
    s.setHandleRect(&handleRt);
    // The bar itself takes presses so a tap anywhere along it sets the value.
    bg.setRaycastTarget(true);
    return s;
}

InputField& inputField(World& world, Transform& parent, const std::string& name, const std::string& placeholder,
                       const Place& at, glm::vec4 box, glm::vec4 textColor, float fontSize) {
    Image& bg = panel(world, parent, name, at, box, std::min(at.size.y * 0.5f, 20.0f));
    auto& textRt = fill(world, bg.transform(), "Text", 0.0f);
    // The placeholder uses the same insets, so typed text starts where the hint stood.
    textRt.stretch(24.0f, 6.0f, 24.0f, 6.0f);
    Text& t = textRt.gameObject().addComponent<Text>();
    t.setFontSize(fontSize);
    t.setColor(textColor);
    t.setAlignment(HAlign::Left, VAlign::Middle);
    t.setWrap(false);
    t.setRaycastTarget(false);
    auto& phRt = fill(world, bg.transform(), "Placeholder", 0.0f);
    phRt.stretch(24.0f, 6.0f, 24.0f, 6.0f);
    Text& ph = phRt.gameObject().addComponent<Text>();
    // The placeholder is interface text, so it goes through setLabel; the component for typed text
    // gets just a font size and no key.
    setLabel(ph, placeholder, fontSize);
    ph.setColor({textColor.r, textColor.g, textColor.b, textColor.a * 0.45f});
    ph.setAlignment(HAlign::Left, VAlign::Middle);
    ph.setWrap(false);
    ph.setRaycastTarget(false);
    InputField& f = bg.gameObject().addComponent<InputField>();
    f.setTargetGraphic(&bg);
    f.setTextComponent(&t);
    f.setPlaceholder(&ph);
    return f;
}

}  // namespace engine::ui::widgets
