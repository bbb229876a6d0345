#include "engine/ui/Font.h"

#include "engine/ui/Sprite.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace engine::ui {

namespace {

// Two faces per weight: one kept at the size metrics are taken at, and one that paints texts
// and is set to each text's size in turn. A face of its own for every size (a text scaled by a
// tween passes through many) held a copy of the font's tables each, about 240 KB apiece; texts
// are painted only when they change, so setting the size again costs little.
enum class Face { Metrics, Painting };

struct FontState {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold;
    std::map<std::pair<bool, Face>, TTF_Font*> open;
    std::map<std::pair<bool, Face>, int> sizes;  ///< each open face's pixel size
    bool warned[2] = {false, false};
};

FontState& state() {
    static FontState s;
    return s;
}

constexpr int kMaxPixelSize = 512;

// Metrics are taken at a fixed size and scaled, so a layout does not depend on the screen.
constexpr int kMetricSize = 64;

TTF_Font* openFace(bool bold, int px) {
    FontState& s = state();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!s.warned[0]) spdlog::error("ui: SDL_ttf does not start: {}", TTF_GetError());
        s.warned[0] = s.warned[1] = true;
        return nullptr;
    }
    const std::string& file = bold ? s.bold : s.regular;
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), px);
    if (!f) {
        if (!s.warned[bold ? 1 : 0]) spdlog::error("ui: font '{}' does not open: {}", file, TTF_GetError());
        s.warned[bold ? 1 : 0] = true;
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return f;
}

TTF_Font* faceFor(bool bold, Face face, int px) {
    FontState& s = state();
    if (bold && s.bold.empty()) bold = false;
    const auto key = std::make_pair(bold, face);
    auto it = s.open.find(key);
    if (it == s.open.end()) {
        TTF_Font* f = openFace(bold, px);
        if (!f) return nullptr;
        it = s.open.emplace(key, f).first;
        s.sizes[key] = px;
    } else if (s.sizes[key] != px) {
        if (TTF_SetFontSize(it->second, px) != 0) return nullptr;
        s.sizes[key] = px;
    }
    return it->second;
}

TTF_Font* metricsFont(bool bold) { return faceFor(bold, Face::Metrics, kMetricSize); }
TTF_Font* paintingFont(bool bold, int px) { return faceFor(bold, Face::Painting, px); }

}  // namespace

void Fonts::setPaths(std::string regular, std::string bold) {
    closeAll();
    FontState& s = state();
    s.regular = std::move(regular);
    s.bold = std::move(bold);
    s.warned[0] = s.warned[1] = false;
}

const std::string& Fonts::path(bool bold) { return bold && !state().bold.empty() ? state().bold : state().regular; }

bool Fonts::available(bool bold) { return metricsFont(bold) != nullptr; }

float Fonts::measure(std::string_view utf8, float size, bool bold) {
    if (utf8.empty()) return 0.0f;
    TTF_Font* f = metricsFont(bold);
    if (!f) return 0.5f * size * static_cast<float>(utf8Length(utf8));
    int w = 0, h = 0;
    const std::string copy(utf8);
    if (TTF_SizeUTF8(f, copy.c_str(), &w, &h) != 0) return 0.0f;
    return static_cast<float>(w) * size / kMetricSize;
}

float Fonts::lineHeight(float size, bool bold) {
    TTF_Font* f = metricsFont(bold);
    if (!f) return 1.2f * size;
    return static_cast<float>(TTF_FontLineSkip(f)) * size / kMetricSize;
}

std::vector<std::string> Fonts::wrap(const std::string& text, float size, bool bold, float maxWidth) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (maxWidth <= 0.0f || measure(para, size, bold) <= maxWidth) {
            out.push_back(std::move(para));
        } else {
            std::string line;
            std::size_t pos = 0;
            while (pos <= para.size()) {
                std::size_t sp = para.find(' ', pos);
                if (sp == std::string::npos) sp = para.size();
                std::string word = para.substr(pos, sp - pos);
                pos = sp + 1;
                std::string candidate = line.empty() ? word : line + " " + word;
                if (measure(candidate, size, bold) <= maxWidth) {
                    line = std::move(candidate);
                    continue;
                }
                if (!line.empty()) out.push_back(std::move(line));
                line.clear();
                // A word wider than a line is cut where it stops fitting (at least one character a line).
                while (measure(word, size, bold) > maxWidth) {
                    const std::size_t n = utf8Length(word);
                    std::size_t fit = 1;
                    while (fit < n &&
                           measure(std::string_view(word).substr(0, utf8Prefix(word, fit + 1)), size, bold) <= maxWidth)
                        ++fit;
                    const std::size_t bytes = utf8Prefix(word, fit);
                    out.push_back(word.substr(0, bytes));
                    word.erase(0, bytes);
                }
                line = std::move(word);
            }
            out.push_back(std::move(line));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

namespace {

/// The lines' picture: width x rows RGBA8, white with the glyphs' coverage in alpha; empty when
/// nothing visible was rendered.
struct LinesPicture {
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> rgba;
};

LinesPicture paintLines(TTF_Font* f, const std::vector<std::string>& lines, int lineSkip, HAlign align) {
    LinesPicture out;
    const int height = TTF_FontHeight(f);
    std::vector<SDL_Surface*> surfaces;
    int width = 0;
    for (const std::string& l : lines) {
        SDL_Surface* s = nullptr;
        if (!l.empty()) {
            SDL_Surface* raw = TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
            if (raw) {
                s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(raw);
            }
        }
        if (s) width = std::max(width, s->w);
        surfaces.push_back(s);
    }
    if (width == 0) {
        for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
        return out;
    }
    const int rows = lineSkip * std::max(0, static_cast<int>(lines.size()) - 1) + height;
    std::vector<std::uint8_t> px8(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4u, 0);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        SDL_Surface* s = surfaces[i];
        if (!s) continue;
        const int x0 = align == HAlign::Left ? 0 : align == HAlign::Right ? width - s->w : (width - s->w) / 2;
        const int y0 = static_cast<int>(i) * lineSkip;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h && y0 + y < rows; ++y) {
            const auto* src = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            std::uint8_t* dst =
                px8.data() + (static_cast<std::size_t>(y0 + y) * width + static_cast<std::size_t>(x0)) * 4u;
            for (int x = 0; x < s->w; ++x) {
                // Overlapping lines (tall glyphs) keep the stronger coverage.
                dst[x * 4 + 0] = 255;
                dst[x * 4 + 1] = 255;
                dst[x * 4 + 2] = 255;
                dst[x * 4 + 3] = std::max(dst[x * 4 + 3], src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    out.width = width;
    out.rows = rows;
    out.rgba = std::move(px8);
    return out;
}

}  // namespace

TextBlock Fonts::render(const std::vector<std::string>& lines, int px, bool bold, HAlign align) {
    TextBlock block;
    px = std::clamp(px, 1, kMaxPixelSize);
    block.pixelSize = px;
    TTF_Font* f = paintingFont(bold, px);
    if (!f) return block;
    block.lineSkip = TTF_FontLineSkip(f);
    LinesPicture picture = paintLines(f, lines, block.lineSkip, align);
    if (picture.width == 0) return block;
    // The picture's size is known now, and its pixels go to the sprite as it is first painted;
    // once they are on the GPU the sprite drops them, and should they be wanted again (a new
    // context, a test reading them) the same lines are rendered again.
    auto first = std::make_shared<std::vector<std::uint8_t>>(std::move(picture.rgba));
    const int lineSkip = block.lineSkip;
    block.sprite = Sprite::painted(picture.width, picture.rows, [first, lines, px, bold, align, lineSkip]() {
        if (!first->empty()) return std::exchange(*first, {});
        TTF_Font* again = paintingFont(bold, px);
        return again ? paintLines(again, lines, lineSkip, align).rgba : std::vector<std::uint8_t>{};
    });
    // Rendered at the size it is drawn: a mipmap pass per changed text (a pipeline flush on a
    // software rasteriser, several ms) would buy nothing.
    block.sprite->setMipmaps(false);
    return block;
}

void Fonts::shutdown() {
    closeAll();
    if (TTF_WasInit()) TTF_Quit();
}

void Fonts::closeAll() {
    FontState& s = state();
    if (TTF_WasInit())
        for (auto& [k, f] : s.open) TTF_CloseFont(f);
    s.open.clear();
    s.sizes.clear();
}

std::size_t utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::size_t utf8Prefix(std::string_view s, std::size_t codePoints) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == codePoints) return i;
            ++seen;
        }
    }
    return s.size();
}

void utf8PopBack(std::string& s) {
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace engine::ui
