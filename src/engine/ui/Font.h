#pragma once
// The interface's fonts (SDL2_ttf): the program names the font files once (a setting), then
// texts measure and wrap with the font's own metrics, also headless. Without a font file every
// character counts as half an em wide, so layout still works and nothing is drawn.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

class Sprite;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

/// Lines rendered into one white-on-transparent picture, each placed by its alignment.
struct TextBlock {
    std::shared_ptr<Sprite> sprite;  ///< nullptr when nothing visible was rendered
    int pixelSize = 0;               ///< the font size the picture was rendered at
    int lineSkip = 0;                ///< pixels from one line's top to the next
};

class Fonts {
public:
    /// Font files for regular and bold text (bold falls back to regular). Closes fonts opened so far.
    static void setPaths(std::string regular, std::string bold = {});
    static const std::string& path(bool bold = false);
    /// True when the font file opens.
    static bool available(bool bold = false);

    /// Width of one line in units of `size` (the font's pixel size, any scale).
    static float measure(std::string_view utf8, float size, bool bold = false);
    /// Distance between the tops of two lines at `size`.
    static float lineHeight(float size, bool bold = false);

    /// Breaks text into lines no wider than maxWidth (at spaces, or inside a word longer than a
    /// line); '\n' always breaks. maxWidth <= 0: only '\n' breaks.
    static std::vector<std::string> wrap(const std::string& utf8, float size, bool bold, float maxWidth);

    /// Renders lines at a pixel size, each aligned within the widest line.
    static TextBlock render(const std::vector<std::string>& lines, int pixelSize, bool bold, HAlign align);

    /// Closes every open font (before SDL_ttf is shut down).
    static void closeAll();
    /// Closes every font and shuts SDL_ttf down (it starts again on the next use).
    static void shutdown();
};

/// Number of code points of a UTF-8 string (invalid bytes count one each).
std::size_t utf8Length(std::string_view s);
/// Byte length of the first n code points.
std::size_t utf8Prefix(std::string_view s, std::size_t codePoints);
/// Removes the last code point (an edit's backspace).
void utf8PopBack(std::string& s);

}  // namespace engine::ui
