#pragma once
// A UTF-8 text element: font size, colour, alignment, wrapping. Laid out with the font's
// metrics (works headless, see Font.h); drawn from a picture rendered at the screen's pixel
// size. A text marked traced writes trace event `text` {path, text} when it changes while
// shown and when it is shown with a text not yet traced.
//
// A localised text (setKey) holds an English message id and its arguments and shows the
// current language's translation; it follows every change of language on its own (it compares
// the package's version whenever it is read, laid out or drawn). setText makes a text plain.
// A minimum font size lets a text shrink until it fits its rect, so a longer translation stays
// inside its box.

#include "engine/core/Object.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

class Text : public Cloneable<Text, Graphic> {
public:
    Text() = default;
    Text(const Text&) = default;
    ~Text() override;

    /// What is shown (for a localised text: the current translation).
    const std::string& text() const;
    /// Plain text, shown as it is (drops any message id).
    void setText(std::string text);
    /// Localised text: the English message id, with "{0}", "{1}"... replaced by `args`.
    void setKey(std::string id, std::vector<std::string> args = {});
    bool localized() const { return localized_; }
    /// The message id of a localised text ("" for a plain one).
    const std::string& key() const { return key_; }
    const std::vector<std::string>& arguments() const { return args_; }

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
    /// Smallest size the text may shrink to so that it fits its rect: wrapped lines within
    /// the height, no line wider than the width, no word broken. 0 (the default): never shrinks.
    float minFontSize() const { return minFontSize_; }
    void setMinFontSize(float size);
    /// The size the text is laid out and drawn at (fontSize, or smaller to fit).
    float fittedFontSize();
    /// True when the text at its fitted size lies inside its rect.
    bool fits();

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
    /// Width in canvas units of one line in this text's font and fitted size.
    float measure(const std::string& line) const;
    /// Height of one line in canvas units (at the fitted size).
    float lineHeight() const;
    /// Size the laid-out text covers: widest line x number of lines.
    glm::vec2 preferredSize();

    void draw(DrawList& out, const glm::mat4& localToCanvas, float groupAlpha, float pixelsPerUnit) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void traceText();
    void stopHearingLanguage();
    /// A localised text whose translation is out of date takes the current one.
    void refreshTranslation() const;
    void layOut();
    bool fitsAt(float size, const std::vector<std::string>& lines, float width, float height) const;

    mutable std::string text_;
    std::string key_;
    std::vector<std::string> args_;
    bool localized_ = false;
    mutable std::uint64_t localeVersion_ = 0;
    mutable bool translationChanged_ = false;
    float minFontSize_ = 0.0f;
    float fittedSize_ = 36.0f;
    float laidOutHeight_ = -1.0f;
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
    /// A shown traced text hears every switch of language, so its new translation is traced even
    /// where nothing draws it (headless runs). Not copied with the text.
    struct LanguageListener {
        std::uint64_t id = 0;
        LanguageListener() = default;
        LanguageListener(const LanguageListener&) {}
        LanguageListener& operator=(const LanguageListener&) { return *this; }
    } languageListener_;

    std::vector<std::string> lines_;
    float laidOutWidth_ = -1.0f;
    mutable bool dirty_ = true;

    TextBlock block_;
    mutable bool blockDirty_ = true;
};

}  // namespace engine::ui
