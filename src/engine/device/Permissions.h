#pragma once
// Temporary stand-in until the permission service lands.
#include <functional>
#include <string>
namespace engine {
class Permissions {
public:
    using Answer = std::function<void(const std::string&)>;
    static bool isGranted(const std::string&) { return false; }
    static void request(const std::string&, Answer, Answer, Answer) {}
};
}  // namespace engine
