/*
 * Passes text to and from SDL's clipboard, answering false or empty text when video is not
 * initialised.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace engine::platform {

bool setClipboardText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        spdlog::warn("clipboard: {}", SDL_GetError());
        return false;
    }
    return true;
}

std::string clipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return {};
    char* raw = SDL_GetClipboardText();
    std::string out = raw ? raw : "";
    // SDL allocated this string, so it is released with SDL's own function after copying.
    SDL_free(raw);
    return out;
}

}  // namespace engine::platform
