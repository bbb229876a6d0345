#pragma once
// The daily cycle's two stored values, read and written through the store every time (nothing
// caches them). The date text lives under the key "CURRENT_DAY", not "PREVIOUS_DAY".

#include <string>

namespace tandem {

struct StaticVariables {
    /// "CURRENT_DAY_INDEX": the 0-based card to claim next, as stored (0 when absent).
    static int CURRENT_DAY_INDEX();
    static void setCURRENT_DAY_INDEX(int value);
    /// "CURRENT_DAY": the date text of the last claim ("" when absent).
    static std::string PREVIOUS_DAY();
    static void setPREVIOUS_DAY(const std::string& value);
};

}  // namespace tandem
