/*
 * Shows a string, fixed or translated from a key, by wrapping it into lines, shrinking the font if
 * allowed and drawing one rendered picture of the block. Work is put off through two flags: dirty_
 * means lines and size are stale, blockDirty_ that the picture is. Setters raise them, layOut
 * settles the first and draw the second. Translations are refreshed when text is read, laid out or
 * enabled, by comparing the language package's version. layOut must run before measure or
 * lineHeight, which use the fitted size it leaves behind.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/locale/Localization.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

const std::string& Text::text() const {
    refreshTranslation();
    return text_;
}

void Text::setText(std::string text) {
    // Leaves translation mode before the comparison, so setting the very text now shown still
    // detaches it from its key.
    localized_ = false;
    key_.clear();
    args_.clear();
    translationChanged_ = false;
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = blockDirty_ = true;
    if (traced_ && isActiveAndEnabled()) traceText();
}

void Text::setKey(std::string id, std::vector<std::string> args) {
    const bool same = localized_ && id == key_ && args == args_;
    key_ = std::move(id);
    args_ = std::move(args);
    localized_ = true;
    // Forgets the version last used, so a new key or new arguments are formatted although the
    // language is the same.
    if (!same) localeVersion_ = 0;
    refreshTranslation();
    if (translationChanged_) {
        translationChanged_ = false;
        if (traced_ && isActiveAndEnabled()) traceText();
    }
}

void Text::refreshTranslation() const {
    if (!localized_) return;
    const auto& package = locale::Localization::instance();
    if (localeVersion_ == package.version()) return;
    localeVersion_ = package.version();
    std::string shown = package.format(key_, args_);
    if (shown == text_) return;
    text_ = std::move(shown);
    dirty_ = blockDirty_ = true;
    // Only noted here, since this also runs from the const text(); a later non-const step emits
    // the trace and lowers the flag.
    translationChanged_ = true;
}

void Text::setMinFontSize(float size) {
    size = std::max(0.0f, size);
    if (size == minFontSize_) return;
    minFontSize_ = size;
    dirty_ = blockDirty_ = true;
}

void Text::setFontSize(float size) {
    size = std::max(1.0f, size);
    if (size == fontSize_) return;
    // Sets the fitted size too, so measure() and lineHeight() follow the new size before the next
    // layout.
    fontSize_ = fittedSize_ = size;
    dirty_ = blockDirty_ = true;
}

void Text::setBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    dirty_ = blockDirty_ = true;
}

void Text::setAlignment(HAlign h, VAlign v) {
    // Horizontal alignment is baked into the picture; vertical alignment just moves the quad in
    // draw().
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
    refreshTranslation();
    // The comparison with lastTraced_ below covers this change, so the flag would report it twice.
    translationChanged_ = false;
    if (traced_ && (!hasTraced_ || lastTraced_ != text_)) traceText();
    // A listener id other than 0 means already subscribed. The callback captures this, so it must
    // be unsubscribed before the object goes.
    if (traced_ && !languageListener_.id)
        languageListener_.id = locale::Localization::instance().changed.subscribe([this] {
            refreshTranslation();
            if (translationChanged_) {
                translationChanged_ = false;
                traceText();
            }
        });
}

void Text::onDisable() { stopHearingLanguage(); }

// A world torn down without hooks (the program's end, a test's) still lets go of the package.
Text::~Text() { stopHearingLanguage(); }

void Text::stopHearingLanguage() {
    if (languageListener_.id) locale::Localization::instance().changed.unsubscribe(languageListener_.id);
    languageListener_.id = 0;
}

void Text::traceText() {
    hasTraced_ = true;
    lastTraced_ = text_;
    Trace::emit("text", {{"path", gameObject().path()}, {"text", text_}});
}

float Text::measure(const std::string& line) const { return Fonts::measure(line, fittedSize_, bold_); }
float Text::lineHeight() const { return Fonts::lineHeight(fittedSize_, bold_); }

// Judges a wrapped text at a given size by total height, by the width of each line, then by the
// width of each word.
bool Text::fitsAt(float size, const std::vector<std::string>& lines, float width, float height) const {
    // Half a unit of slack against rounding; a rect with no extent is not judged.
    constexpr float kSlack = 0.5f;
    if (width <= 0.0f || height <= 0.0f) return true;
    if (Fonts::lineHeight(size, bold_) * static_cast<float>(lines.size()) > height + kSlack) return false;
    for (const std::string& l : lines)
        if (Fonts::measure(l, size, bold_) > width + kSlack) return false;
    // A word wider than the line would have been cut in two.
    std::size_t start = 0;
    // Checks whole words in the unwrapped text: the pieces of a cut word each fit their line, so
    // the line check alone would pass. Neighbouring separators give an empty word, which is
    // skipped.
    while (start < text_.size()) {
        std::size_t end = text_.find_first_of(" \n", start);
        if (end == std::string::npos) end = text_.size();
        if (end > start && Fonts::measure(std::string_view(text_).substr(start, end - start), size, bold_) > width + kSlack)
            return false;
        start = end + 1;
    }
    return true;
}

void Text::layOut() {
    refreshTranslation();
    // Also catches a change that an earlier text() call found but could not trace.
    if (translationChanged_) {
        translationChanged_ = false;
        if (traced_ && isActiveAndEnabled()) traceText();
    }
    const glm::vec2 box = rect().size();
    // The width matters when wrapping or shrinking, the height only when shrinking; otherwise a
    // resized rect needs no new layout.
    const bool boxChanged = (wrap_ && box.x != laidOutWidth_) || (minFontSize_ > 0.0f && (box.x != laidOutWidth_ || box.y != laidOutHeight_));
    if (!dirty_ && !boxChanged) return;
    // A hair of slack so a line measured exactly at the width is not broken by rounding.
    const float wrapWidth = wrap_ ? box.x + 0.01f : 0.0f;
    // Starts from the full size each time, so shrunken text grows back when the box or the text
    // allows it.
    float size = fontSize_;
    std::vector<std::string> fresh = Fonts::wrap(text_, size, bold_, wrapWidth);
    if (minFontSize_ > 0.0f && minFontSize_ < fontSize_ && !fitsAt(size, fresh, box.x, box.y)) {
        // Steps are 4% of the font size but at least 1: from 50 with a minimum of 45 it tries 48,
        // 46 and 45. The minimum is kept even if the text still does not fit.
        const float step = std::max(1.0f, fontSize_ * 0.04f);
        while (size > minFontSize_) {
            size = std::max(minFontSize_, size - step);
            fresh = Fonts::wrap(text_, size, bold_, wrapWidth);
            if (fitsAt(size, fresh, box.x, box.y)) break;
        }
    }
    // Compared before the old lines are replaced; a new box width that breaks the text the same
    // way keeps the picture.
    if (fresh != lines_ || size != fittedSize_) blockDirty_ = true;
    lines_ = std::move(fresh);
    fittedSize_ = size;
    laidOutWidth_ = box.x;
    laidOutHeight_ = box.y;
    dirty_ = false;
}

const std::vector<std::string>& Text::lines() {
    layOut();
    return lines_;
}

float Text::fittedFontSize() {
    layOut();
    return fittedSize_;
}

bool Text::fits() {
    layOut();
    const glm::vec2 box = rect().size();
    // Can be false after shrinking, when even the minimum size is too large.
    return fitsAt(fittedSize_, lines_, box.x, box.y);
}

glm::vec2 Text::preferredSize() {
    float w = 0.0f;
    // lines() lays out first, so measure() and lineHeight() work at the fitted size.
    for (const std::string& l : lines()) w = std::max(w, measure(l));
    return {w, lineHeight() * static_cast<float>(lines_.size())};
}

void Text::draw(DrawList& out, const glm::mat4& localToCanvas, float groupAlpha, float pixelsPerUnit) {
    const glm::vec4 color = drawColor(groupAlpha);
    if (color.a <= 0.0f) return;
    // Must come before lineHeight(), as the layout may change the fitted size.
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

    // Rendered at the size it has on screen: 20 units at 1.5 pixels per unit gives 30. A change of
    // scale therefore renders the picture anew.
    const int px = std::max(1, static_cast<int>(std::lround(fittedSize_ * std::max(0.01f, pixelsPerUnit))));
    if (blockDirty_ || block_.pixelSize != px) {
        block_ = Fonts::render(ls, px, bold_, hAlign_);
        blockDirty_ = false;
    }
    if (block_.sprite) {
        // The picture is laid out in pixels of the render size; back to canvas units.
        const float k = fittedSize_ / static_cast<float>(block_.pixelSize);
        // For that example a picture 300 pixels wide covers 200 canvas units.
        const glm::vec2 size{static_cast<float>(block_.sprite->width()) * k,
                             static_cast<float>(block_.sprite->height()) * k};
        const float left = lineLeft(size.x);
        std::vector<UiVertex> quad;
        // Added before the text so that it lies underneath, and its alpha is multiplied by the
        // text's so both fade together.
        if (shadowColor_.a > 0.0f) {
            const glm::vec2 o = shadowOffset_;
            appendQuad(quad, glm::vec2(left, top - size.y) + o, glm::vec2(left + size.x, top) + o);
            out.add(block_.sprite, quad, localToCanvas, {glm::vec3(shadowColor_), shadowColor_.a * color.a});
            // Emptied so the text's draw does not repeat the shadow quad.
            quad.clear();
        }
        appendQuad(quad, {left, top - size.y}, {left + size.x, top});
        out.add(block_.sprite, quad, localToCanvas, color);
    }
    if (caret_) {
        const std::string last = ls.empty() ? std::string() : ls.back();
        const float w = measure(last);
        const float x = lineLeft(w) + w + fittedSize_ * 0.04f;
        // Counts at least one line, so a field without text still shows a caret of full height.
        const float bottom = top - lh * static_cast<float>(std::max<std::size_t>(1, ls.size()));
        std::vector<UiVertex> bar;
        const float thick = std::max(2.0f, fittedSize_ * 0.06f);
        appendQuad(bar, {x, bottom + lh * 0.12f}, {x + thick, bottom + lh * 0.92f});
        out.add(nullptr, bar, localToCanvas, color);
    }
}

}  // namespace engine::ui
