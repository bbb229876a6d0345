#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = blockDirty_ = true;
    if (traced_ && isActiveAndEnabled()) traceText();
}

void Text::setFontSize(float size) {
    size = std::max(1.0f, size);
    if (size == fontSize_) return;
    fontSize_ = size;
    dirty_ = blockDirty_ = true;
}

void Text::setBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    dirty_ = blockDirty_ = true;
}

void Text::setAlignment(HAlign h, VAlign v) {
    if (h != hAlign_) blockDirty_ = true;
    hAlign_ = h;
    vAlign_ = v;
}

void Text::setWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    dirty_ = blockDirty_ = true;
}

void Text::onEnable() {
    if (traced_ && (!hasTraced_ || lastTraced_ != text_)) traceText();
}

void Text::traceText() {
    hasTraced_ = true;
    lastTraced_ = text_;
    Trace::emit("text", {{"path", gameObject().path()}, {"text", text_}});
}

float Text::measure(const std::string& line) const { return Fonts::measure(line, fontSize_, bold_); }
float Text::lineHeight() const { return Fonts::lineHeight(fontSize_, bold_); }

const std::vector<std::string>& Text::lines() {
    const float width = rect().size().x;
    if (dirty_ || (wrap_ && width != laidOutWidth_)) {
        // A hair of slack so a line measured exactly at the width is not broken by rounding.
        std::vector<std::string> fresh = Fonts::wrap(text_, fontSize_, bold_, wrap_ ? width + 0.01f : 0.0f);
        if (fresh != lines_) blockDirty_ = true;
        lines_ = std::move(fresh);
        laidOutWidth_ = width;
        dirty_ = false;
    }
    return lines_;
}

glm::vec2 Text::preferredSize() {
    float w = 0.0f;
    for (const std::string& l : lines()) w = std::max(w, measure(l));
    return {w, lineHeight() * static_cast<float>(lines_.size())};
}

void Text::draw(DrawList& out, const glm::mat4& localToCanvas, float groupAlpha, float pixelsPerUnit) {
    const glm::vec4 color = drawColor(groupAlpha);
    if (color.a <= 0.0f) return;
    const std::vector<std::string>& ls = lines();
    const Rect r = rect().rect();
    const float lh = lineHeight();
    const float blockHeight = lh * static_cast<float>(ls.size());
    float top = r.max().y;
    if (vAlign_ == VAlign::Middle) top = r.center().y + blockHeight * 0.5f;
    else if (vAlign_ == VAlign::Bottom) top = r.min.y + blockHeight;

    auto lineLeft = [&](float w) {
        if (hAlign_ == HAlign::Left) return r.min.x;
        if (hAlign_ == HAlign::Right) return r.max().x - w;
        return r.center().x - w * 0.5f;
    };

    const int px = std::max(1, static_cast<int>(std::lround(fontSize_ * std::max(0.01f, pixelsPerUnit))));
    if (blockDirty_ || block_.pixelSize != px) {
        block_ = Fonts::render(ls, px, bold_, hAlign_);
        blockDirty_ = false;
    }
    if (block_.sprite) {
        // The picture is laid out in pixels of the render size; back to canvas units.
        const float k = fontSize_ / static_cast<float>(block_.pixelSize);
        const glm::vec2 size{static_cast<float>(block_.sprite->width()) * k,
                             static_cast<float>(block_.sprite->height()) * k};
        const float left = lineLeft(size.x);
        std::vector<UiVertex> quad;
        if (shadowColor_.a > 0.0f) {
            const glm::vec2 o = shadowOffset_;
            appendQuad(quad, glm::vec2(left, top - size.y) + o, glm::vec2(left + size.x, top) + o);
            out.add(block_.sprite, quad, localToCanvas, {glm::vec3(shadowColor_), shadowColor_.a * color.a});
            quad.clear();
        }
        appendQuad(quad, {left, top - size.y}, {left + size.x, top});
        out.add(block_.sprite, quad, localToCanvas, color);
    }
    if (caret_) {
        const std::string last = ls.empty() ? std::string() : ls.back();
        const float w = measure(last);
        const float x = lineLeft(w) + w + fontSize_ * 0.04f;
        const float bottom = top - lh * static_cast<float>(std::max<std::size_t>(1, ls.size()));
        std::vector<UiVertex> bar;
        const float thick = std::max(2.0f, fontSize_ * 0.06f);
        appendQuad(bar, {x, bottom + lh * 0.12f}, {x + thick, bottom + lh * 0.92f});
        out.add(nullptr, bar, localToCanvas, color);
    }
}

}  // namespace engine::ui
