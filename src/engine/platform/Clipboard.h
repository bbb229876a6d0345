#pragma once
// The desktop's clipboard, through SDL. It needs the video subsystem (the game window); without
// it (--headless, tests) the calls do nothing and say so by their answer.

#include <string>

namespace engine::platform {

/// Puts `text` on the clipboard; false when there is no clipboard to put it on.
bool setClipboardText(const std::string& text);
/// The clipboard's text, or empty.
std::string clipboardText();

}  // namespace engine::platform
