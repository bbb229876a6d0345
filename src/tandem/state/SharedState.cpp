#include "tandem/state/SharedState.h"

#include "engine/store/Store.h"

namespace tandem {

std::string MenuShared::myNameStr() { return engine::Store::getString(myNameStrKey); }
void MenuShared::setmyNameStr(const std::string& value) { engine::Store::setString(myNameStrKey, value); }

std::string EnterNamePageShared::MyNameStr() { return engine::Store::getString(MyNameStrKey); }
void EnterNamePageShared::setMyNameStr(const std::string& value) { engine::Store::setString(MyNameStrKey, value); }

} // namespace tandem
