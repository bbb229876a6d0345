#include "tandem/frontend/PlayerName.h"

#include "engine/core/Random.h"

namespace tandem::PlayerName {

std::string Generated() { return "Player_" + std::to_string(engine::Random::range(kFirstNumber, kEndNumber)); }

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

std::string CutToLimit(const std::string& text, int limit) {
    if (limit <= 0) return text;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte that is not a continuation byte starts a new code point.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == limit) return text.substr(0, i);
    }
    return text;
}

}  // namespace tandem::PlayerName
