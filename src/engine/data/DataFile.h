#pragma once
// Opening a data file: read, parse (comments allowed) and hand back its top-level cursor.
// Every failure is a DataError naming the file.

#include "engine/data/DataValue.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine::data {

/// A parsed document; its cursors point into it, so it must outlive them.
class Document {
public:
    /// Parses JSON text; `name` is how messages call the file.
    static Document parse(std::string_view text, std::string name);
    /// Reads and parses a file; `name` is how messages call it (defaults to the path).
    static Document read(const std::filesystem::path& file, std::string name = {});

    /// The cursor at the top-level value.
    Value root() const { return Value(*json_, name_, ""); }
    const std::string& name() const { return *name_; }
    const nlohmann::json& json() const { return *json_; }

private:
    Document(std::shared_ptr<const nlohmann::json> j, std::shared_ptr<const std::string> name)
        : json_(std::move(j)), name_(std::move(name)) {}
    std::shared_ptr<const nlohmann::json> json_;
    std::shared_ptr<const std::string> name_;
};

/// Runs `read` (which may throw DataError) at a loader's boundary: true when it went through,
/// otherwise false with the message in `error`. For loaders that report through a bool.
template <class Read>
bool readOrReport(Read&& read, std::string& error) {
    try {
        read();
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}

/// Largest data file read (bigger ones are refused before parsing).
inline constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

}  // namespace engine::data
