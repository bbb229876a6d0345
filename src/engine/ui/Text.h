#pragma once
// A UTF-8 text element: font size, colour, alignment, wrapping. Laid out with the font's
// metrics (works headless, see Font.h); drawn from a picture rendered at the screen's pixel
// size. A text marked traced writes trace event `text` {path, text} when it changes while
// shown and when it is shown with a text not yet traced.

#include "engine/core/Object.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

class Text : public Cloneable<Text, Graphic> {
public:
    Text() = default;
    Text(const Text&) = default;

    const std::string& text() const { return text_; }
    void setText(std::string text);

    /// Size in canvas units (reference pixels).
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    bool bold() const { return bold_; }
    void setBold(bool bold);
    HAlign hAlign() const { return hAlign_; }
    VAlign vAlign() const { return vAlign_; }
    void setAlignment(HAlign h, VAlign v);
    /// Breaks lines at spaces (or inside a word too long for a line) to fit the rect's width.
    bool wrap() const { return wrap_; }
    void setWrap(bool wrap);

    /// Writes `text` trace events; set it before the object is first shown.
    bool traced() const { return traced_; }
    void setTraced(bool traced) { traced_ = traced; }

    /// A copy of the text drawn under it, offset (canvas units, y up), in its own colour: keeps
    /// captions readable over the 3D view. Alpha 0 (the default) draws none.
    void setShadow(glm::vec4 color, glm::vec2 offset = {3.0f, -3.0f}) {
        shadowColor_ = color;
        shadowOffset_ = offset;
    }
    glm::vec4 shadowColor() const { return shadowColor_; }

    /// A thin bar after the last character (input fields blink it).
    bool caretVisible() const { return caret_; }
    void setCaretVisible(bool on) { caret_ = on; }

    /// Lines after wrapping at the current rect width (font metrics, no drawing needed).
    const std::vector<std::string>& lines();
    /// Width in canvas units of one line in this text's font and size.
    float measure(const std::string& line) const;
    /// Height of one line in canvas units.
    float lineHeight() const;
    /// Size the laid-out text covers: widest line x number of lines.
    glm::vec2 preferredSize();

    void draw(DrawList& out, const glm::mat4& localToCanvas, float groupAlpha, float pixelsPerUnit) override;

protected:
    void onEnable() override;

private:
    void traceText();

    std::string text_;
    float fontSize_ = 36.0f;
    bool bold_ = false;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Middle;
    bool wrap_ = true;
    bool traced_ = false;
    bool caret_ = false;
    glm::vec4 shadowColor_{0.0f};
    glm::vec2 shadowOffset_{3.0f, -3.0f};
    bool hasTraced_ = false;
    std::string lastTraced_;

    std::vector<std::string> lines_;
    float laidOutWidth_ = -1.0f;
    bool dirty_ = true;

    TextBlock block_;
    bool blockDirty_ = true;
};

}  // namespace engine::ui
