/*
 * Checks which web addresses are allowed, without any network. One table of addresses goes through
 * isAllowedAddress twice, once for each origin, and the host and scheme parsers are tried on
 * addresses that are easy to misread. A new address needs one row with its two expected answers.
 */
#include "engine/web/Address.h"

#include <gtest/gtest.h>

using engine::web::isAllowedAddress;
using engine::web::Origin;

namespace {

struct Case {
    const char* address;
    bool fromSettings;
    bool fromDocument;
};

// Only https and http reach the network or the browser; this machine only from the settings.
constexpr Case kCases[] = {
    {"https://files.example.org/MenuAdXML/a.xml", true, true},
    {"http://files.example.org/a.xml", true, true},
    {"HTTPS://Files.Example.org/a.xml", true, true},
    {"http://127.0.0.1:8080/main.xml", true, false},
    {"https://localhost/main.xml", true, false},
    {"http://user@127.0.0.1/x", true, false},
    {"http://[::1]:99/x", true, false},
    {"file:///etc/passwd", false, false},
    {"javascript:alert(1)", false, false},
    {"intent://scan/#Intent;scheme=zxing;end", false, false},
    {"market://details?id=x", false, false},
    {"ftp://files.example.org/a", false, false},
    {"data:text/html,hi", false, false},
    {"", false, false},
    {"files.example.org/a.xml", false, false},
    {"https:files.example.org", false, false},
    {"https:///nohost", false, false},
    {" https://files.example.org/a", false, false},
    {"https://files.example.org/a b", false, false},
};

TEST(WebAddress, SchemesAndOrigins) {
    for (const Case& c : kCases) {
        std::string why;
        EXPECT_EQ(isAllowedAddress(c.address, Origin::Settings, &why), c.fromSettings) << c.address;
        EXPECT_EQ(isAllowedAddress(c.address, Origin::Document, &why), c.fromDocument) << c.address;
        // No row is allowed for a document but refused from the settings, so this condition covers
        // the refusals of both origins. Each has to leave a reason in `why`.
        if (!c.fromDocument) {
            EXPECT_FALSE(why.empty()) << c.address;
        }
    }
}

TEST(WebAddress, HostIgnoresUserPortAndCase) {
    EXPECT_EQ(engine::web::hostOf("https://me:pw@Files.Example.org:8443/a?b#c"), "files.example.org");
    EXPECT_EQ(engine::web::hostOf("http://evil.example@127.0.0.1/"), "127.0.0.1");
    EXPECT_EQ(engine::web::schemeOf("JavaScript:x"), "javascript");
}

}  // namespace
