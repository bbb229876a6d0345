/*
 * Judges an address purely by its text, with no name lookup and no stored state. isAllowedAddress
 * runs its checks in order, using schemeOf and hostOf to take the address apart, and stops at the
 * first failure, whose reason goes to the caller if it passed a string for it.
 */
#include "engine/web/Address.h"

#include <algorithm>
#include <cctype>

namespace engine::web {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

}  // namespace

std::string schemeOf(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(address[0]))) return {};
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return lower(address.substr(0, colon));
}

std::string hostOf(const std::string& address) {
    const auto start = address.find("://");
    if (start == std::string::npos) return {};
    std::string authority = address.substr(start + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        return close == std::string::npos ? std::string{} : lower(authority.substr(1, close - 1));
    }
    return lower(authority.substr(0, authority.find(':')));
}

bool isAllowedAddress(const std::string& address, Origin origin, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    // Blanks and control characters have no place in an address; curl would trim or keep them.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return refuse("the address holds a blank or control character");
    const std::string scheme = schemeOf(address);
    if (scheme != "https" && scheme != "http") return refuse("only https and http addresses are allowed");
    // schemeOf needs just the colon, so "http:x" gets this far and is refused here.
    if (address.compare(scheme.size(), 3, "://") != 0) return refuse("the address has no host");
    const std::string host = hostOf(address);
    if (host.empty()) return refuse("the address has no host");
    if (isLoopback(host) && origin == Origin::Document)
        return refuse("a downloaded document may not point at this machine");
    return true;
}

}  // namespace engine::web
