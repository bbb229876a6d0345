#pragma once
// Yes/no values in the store. Each key has one fixed form, the integers 0/1 or the texts
// "true"/"false", and the two are never mixed for one key; StoredFlags lists every such key.

#include "tandem/state/GameEnumsData.h"

namespace tandem {

class StoredFlag {
public:
    enum class Form {
        ZeroOne,    ///< integer 1 = yes, 0 = no
        TrueFalse,  ///< text "true" = yes, "false" = no
    };

    constexpr StoredFlag(const char* key, Form form) : key_(key), form_(form) {}

    const char* key() const { return key_; }
    Form form() const { return form_; }
    /// Yes only for a stored 1 (ZeroOne) or a stored "true" (TrueFalse); absent reads no.
    bool get() const;
    /// Writes 1/0 or "true"/"false".
    void set(bool yes) const;
    bool exists() const;
    /// Lazy creation: writes `yes` only when the key is absent. True when it wrote.
    bool CreateIfMissing(bool yes) const;

private:
    const char* key_;
    Form form_;
};

/// "true" or "false", the text form of a yes/no value.
constexpr const char* BoolText(bool yes) { return yes ? "true" : "false"; }

/// Every stored yes/no key with its form.
namespace StoredFlags {
inline constexpr StoredFlag HELP{"HELP", StoredFlag::Form::TrueFalse};              ///< first-level help dismissed
inline constexpr StoredFlag FREERESUME{"FREERESUME", StoredFlag::Form::TrueFalse};  ///< pre-fail page's free resume
inline constexpr StoredFlag handhelp{"handhelp",
                                     StoredFlag::Form::ZeroOne};  ///< garage hint shown (only existence is tested)
inline constexpr StoredFlag firstTime{"firstTime", StoredFlag::Form::ZeroOne};  ///< privacy notice accepted
inline constexpr StoredFlag ratedone{GameEnumsData::isRadeDoneKey, StoredFlag::Form::ZeroOne};    ///< rate action used
inline constexpr StoredFlag sharedone{GameEnumsData::isShareDoneKey, StoredFlag::Form::ZeroOne};  ///< share action used
inline constexpr StoredFlag isFbLike{GameEnumsData::isFbLike, StoredFlag::Form::TrueFalse};  ///< gift boxes claimed
inline constexpr StoredFlag isShare{GameEnumsData::isShare, StoredFlag::Form::TrueFalse};
inline constexpr StoredFlag isSubscribe{GameEnumsData::isSubscribe, StoredFlag::Form::TrueFalse};
}  // namespace StoredFlags

}  // namespace tandem
