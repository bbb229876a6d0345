#pragma once
// A UTF-8 text element: font size, colour, alignment, wrapping. Laid out with the TTF
// metrics of the configured font (works headless); drawn from a cached glyph texture.
// A text marked traced writes trace event `text` {path, text} on change and when first shown.

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Text : public Cloneable<Text, Graphic> {
public:
    Text() = default;
    Text(const Text& other);
    ~Text() override;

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

    /// Lines after wrapping at the current rect width (TTF metrics, no drawing needed).
    const std::vector<std::string>& lines();
    /// Width in canvas units of one line of this text's font and size.
    float measure(const std::string& line);
    /// Height of one line in canvas units.
    float lineHeight();

    void draw(DrawList& out, float inheritedAlpha) override;

protected:
    void onEnable() override;

private:
    void relayout();
    void traceText();

    std::string text_;
    float fontSize_ = 36.0f;
    bool bold_ = false;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Middle;
    bool wrap_ = true;
    bool traced_ = false;
    bool tracedOnce_ = false;

    std::vector<std::string> lines_;
    float laidOutWidth_ = -1.0f;
    bool dirty_ = true;
};

} // namespace engine::ui
