#pragma once
// Which addresses the web client may fetch or the game may open. Only https and http pass;
// plain http to this machine (127.0.0.1, localhost, [::1]) passes only for addresses the build's
// settings give, never for one read from a downloaded document.

#include <string>

namespace engine::web {

/// Where an address came from: the build's own settings, or a downloaded document.
enum class Origin { Settings, Document };

/// True when the address may be fetched or opened; otherwise `why` says what is wrong.
bool isAllowedAddress(const std::string& address, Origin origin, std::string* why = nullptr);
/// The scheme in lower case ("https"), or empty when the address has none.
std::string schemeOf(const std::string& address);
/// The host without user, port or brackets, lower case; empty when there is none.
std::string hostOf(const std::string& address);

}  // namespace engine::web
