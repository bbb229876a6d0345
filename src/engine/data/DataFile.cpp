/*
 * Turns JSON text or a file into a Document and reports unreadable, oversized or malformed input
 * as a DataError; read() checks and loads the file, then hands its text to parse().
 */
#include "engine/data/DataFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine::data {

Document Document::parse(std::string_view text, std::string name) {
    auto n = std::make_shared<const std::string>(std::move(name));
    if (text.size() > kMaxFileBytes)
        throw DataError(*n, "", "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    nlohmann::json j;
    try {
        // The last two arguments keep exceptions on and let the text contain comments.
        j = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest says where and why.
        std::string why = e.what();
        if (const auto tag = why.find("] "); why.rfind("[json.exception", 0) == 0 && tag != std::string::npos)
            why = why.substr(tag + 2);
        throw DataError(*n, "", "not valid JSON: " + why);
    }
    return Document(std::make_shared<const nlohmann::json>(std::move(j)), std::move(n));
}

Document Document::read(const std::filesystem::path& file, std::string name) {
    if (name.empty()) name = file.string();
    std::error_code ec;
    // A directory is turned away here too, and passing ec keeps the check from throwing.
    if (!std::filesystem::is_regular_file(file, ec)) throw DataError(name, "", "cannot open (no such file)");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw DataError(name, "", "cannot open");
    // Checked before reading, so a file found too large is not loaded; parse() repeats the test on
    // the text it gets.
    if (size > kMaxFileBytes) throw DataError(name, "", "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(name, "", "cannot open");
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), std::move(name));
}

}  // namespace engine::data
