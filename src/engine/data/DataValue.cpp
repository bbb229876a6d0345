/*
 * Turns JSON values into checked C++ values and builds the error text when one does not fit. Each
 * typed read on a Value tests the JSON type and any limits, and a mismatch ends in fail() or
 * expected(), which throw a DataError with the file name and field path. Objects and Arrays hand
 * out child Values that extend the path, so an error deep in a document still says where it is.
 * Key lookups through an Object are noted in its asked_ list, which rejectUnknownKeys() compares
 * with the keys present, so that call belongs after all the reads.
 */
#include "engine/data/DataValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine::data {

namespace {

// What a value is, for "got ..." texts; lists and objects are named, not printed, so a deep
// or huge value never makes a huge message.
std::string shown(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::string: {
            // The replace handler substitutes invalid UTF-8; the default one would throw the JSON
            // library's own exception while this message is being built.
            std::string s = nlohmann::json(j.get_ref<const std::string&>())
                                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            // The cut loses the closing quote, so one is added back: 36 bytes plus these four make
            // 40, the longest text left uncut.
            if (s.size() > 40) s = s.substr(0, 36) + "...\"";
            return s;
        }
        case nlohmann::json::value_t::number_float: return numberText(j.get<double>());
        default: return j.dump();
    }
}

std::string child(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Edit distance, for "did you mean" on unknown keys.
std::size_t distance(const std::string& a, const std::string& b) {
    // A single row of the edit table, overwritten for each character of a: row[j] is the cost of
    // turning the part of a read so far into the first j characters of b.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Kept before it is overwritten, because the next column needs it as its diagonal.
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

}  // namespace

namespace {
// Shortest text that reads back as the same number: plain decimals unless they run long.
template <class T>
std::string shortest(T v) {
    char fixed[400], sci[64];
    auto f = std::to_chars(fixed, fixed + sizeof fixed, v, std::chars_format::fixed);
    auto e = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    // Up to 16 characters stay plain, so 0.25 gives "0.25"; 1e30 would take 31 digits and becomes
    // "1e+30".
    if (f.ec == std::errc() && (f.ptr - fixed <= 16 || e.ec != std::errc())) return std::string(fixed, f.ptr);
    return e.ec == std::errc() ? std::string(sci, e.ptr) : std::string("?");
}
}  // namespace

std::string numberText(double v) { return shortest(v); }
// The float overload matters: 0.1f prints as "0.1", where widening it to double first would print
// the digits of its rounding error.
std::string numberText(float v) { return shortest(v); }

void Value::fail(const std::string& problem) const { throw DataError(*file_, path_, problem); }

void Value::expected(const std::string& what) const { fail("expected " + what + ", got " + shown(*j_)); }

// The range text comes separately from the limits because numberF() tests against wider limits
// than the ones its message names.
double Value::checked(double min, double max, const std::string& range) const {
    if (!j_->is_number()) expected("a number");
    const double v = j_->get<double>();
    // Must come before the range test: NaN compares false with both limits and would pass it.
    if (!std::isfinite(v)) expected("a finite number");
    if (v < min || v > max) expected("a number from " + range);
    return v;
}

double Value::number(double min, double max) const {
    return checked(min, max, numberText(min) + " to " + numberText(max));
}

float Value::numberF(float min, float max) const {
    const std::string range = numberText(min) + " to " + numberText(max);
    // Compared as floats, so 0.1 in a file meets a 0.1f bound; beyond a float's range first.
    const double v = checked(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), range);
    // As a double, 0.1 lies just below 0.1f (about 0.1000000015) and would miss a minimum of 0.1f;
    // the cast rounds it onto the limit.
    const float f = static_cast<float>(v);
    if (f < min || f > max) expected("a number from " + range);
    return f;
}

int Value::integer(int min, int max) const {
    if (!j_->is_number()) expected("a whole number");
    double v = 0.0;
    if (j_->is_number_unsigned()) {
        const auto u = j_->get<std::uint64_t>();
        // Anything above max becomes max + 1 before the double conversion, so with max 10 the
        // value 5000000000 turns into 11 and is refused below. A negative max casts to a huge
        // number here, but the final range test still refuses every unsigned value.
        v = u > static_cast<std::uint64_t>(max) ? static_cast<double>(max) + 1.0 : static_cast<double>(u);
    } else if (j_->is_number_integer()) {
        const auto i = j_->get<std::int64_t>();
        v = i > max   ? static_cast<double>(max) + 1.0
            : i < min ? static_cast<double>(min) - 1.0
                      : static_cast<double>(i);
    } else {
        v = j_->get<double>();
        if (!std::isfinite(v) || std::floor(v) != v) expected("a whole number");
    }
    if (v < min || v > max) expected("a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    // Exact, since v is whole and within int limits by now.
    return static_cast<int>(v);
}

bool Value::boolean() const {
    if (!j_->is_boolean()) expected("true or false");
    return j_->get<bool>();
}

std::string Value::string(std::size_t maxLength, bool nonEmpty) const {
    if (!j_->is_string()) expected("a string");
    const std::string& s = j_->get_ref<const std::string&>();
    if (nonEmpty && s.empty()) expected("a non-empty string");
    // Uses fail() instead of expected() so the message gives the limit and does not quote the
    // text.
    if (s.size() > maxLength) fail("longer than " + std::to_string(maxLength) + " characters");
    return s;
}

glm::vec4 Value::colour() const {
    if (!j_->is_array() || (j_->size() != 3 && j_->size() != 4)) expected("a colour [r, g, b] or [r, g, b, a]");
    // Starting from ones makes a three-entry list opaque: [1, 0.5, 0] gives (1, 0.5, 0, 1).
    glm::vec4 c(1.0f);
    for (std::size_t i = 0; i < j_->size(); ++i)
        c[static_cast<int>(i)] = Value((*j_)[i], file_, path_ + "[" + std::to_string(i) + "]").numberF(0.0f, 1.0f);
    return c;
}

glm::vec3 Value::vec3(float min, float max) const {
    if (!j_->is_array() || j_->size() != 3) expected("a list of 3 numbers [x, y, z]");
    glm::vec3 v(0.0f);
    for (std::size_t i = 0; i < 3; ++i)
        v[static_cast<int>(i)] = Value((*j_)[i], file_, path_ + "[" + std::to_string(i) + "]").numberF(min, max);
    return v;
}

Object Value::object() const {
    if (!j_->is_object()) expected("an object");
    // Each call starts an Object with an empty asked_ list, so keys read through one are unknown
    // to another made from the same Value.
    return Object(*this);
}

Array Value::array(std::size_t minSize, std::size_t maxSize) const {
    if (!j_->is_array()) expected("a list");
    const std::size_t n = j_->size();
    if (n < minSize || n > maxSize) {
        // Limits 3 and 3 read "3", 2 and 4 read "2 to 4", and the largest size_t as maximum means
        // no upper limit.
        const std::string range = minSize == maxSize ? std::to_string(minSize)
                                  : maxSize == static_cast<std::size_t>(-1)
                                      ? "at least " + std::to_string(minSize)
                                      : std::to_string(minSize) + " to " + std::to_string(maxSize);
        fail("expected a list of " + range + " entries, got " + std::to_string(n));
    }
    return Array(*this);
}

Value Array::operator[](std::size_t i) const {
    // Past the end, at() throws the JSON library's exception and not a DataError, so callers must
    // stay below size().
    return Value(self_.json().at(i), self_.file_, self_.path() + "[" + std::to_string(i) + "]");
}

bool Object::has(const std::string& key) {
    // Noted even when the key is absent, which also makes it a candidate for the "did you mean"
    // text.
    asked_.push_back(key);
    return self_.json().contains(key);
}

std::optional<Value> Object::optional(const std::string& key) {
    asked_.push_back(key);
    auto it = self_.json().find(key);
    // Only an absent key gives nothing; a key written as null comes back as a Value, and a typed
    // read then refuses it.
    if (it == self_.json().end()) return std::nullopt;
    return Value(*it, self_.file_, child(self_.path(), key));
}

Value Object::required(const std::string& key) {
    if (auto v = optional(key)) return *v;
    // Thrown directly because no Value exists for the key; self_.fail() would name the parent's
    // path.
    throw DataError(self_.file(), child(self_.path(), key), "missing");
}

void Object::read(const std::string& key, float& out, float min, float max) {
    // The assignment happens after the check, so a throw leaves out untouched. A default that
    // stays is not range-checked.
    if (auto v = optional(key)) out = v->numberF(min, max);
}
void Object::read(const std::string& key, double& out, double min, double max) {
    if (auto v = optional(key)) out = v->number(min, max);
}
void Object::read(const std::string& key, int& out, int min, int max) {
    if (auto v = optional(key)) out = v->integer(min, max);
}
void Object::read(const std::string& key, bool& out) {
    if (auto v = optional(key)) out = v->boolean();
}
void Object::read(const std::string& key, std::string& out, std::size_t maxLength) {
    if (auto v = optional(key)) out = v->string(maxLength);
}
void Object::readColour(const std::string& key, glm::vec4& out) {
    if (auto v = optional(key)) out = v->colour();
}
void Object::readVec3(const std::string& key, glm::vec3& out, float min, float max) {
    if (auto v = optional(key)) out = v->vec3(min, max);
}

std::vector<std::string> Object::keys() {
    std::vector<std::string> out;
    // The JSON object is a sorted map, so the names come in key order and not in the order of the
    // file.
    for (const auto& [key, value] : self_.json().items())
        if (key != kCommentKey) out.push_back(key);
    asked_.insert(asked_.end(), out.begin(), out.end());
    return out;
}

void Object::rejectUnknownKeys() const {
    for (const auto& [key, value] : self_.json().items()) {
        if (key == kCommentKey || std::find(asked_.begin(), asked_.end(), key) != asked_.end()) continue;
        std::string problem = "unknown key";
        const std::string* best = nullptr;
        std::size_t bestDistance = 3;  // two edits or fewer reads as a slip of the keyboard
        for (const std::string& known : asked_) {
            const std::size_t d = distance(key, known);
            // The strict comparison keeps the key asked for first when two are equally near. For
            // "colr" the known key "colour" is two edits away and is suggested.
            if (d < bestDistance) {
                bestDistance = d;
                best = &known;
            }
        }
        if (best) problem += " (did you mean \"" + *best + "\"?)";
        throw DataError(self_.file(), child(self_.path(), key), problem);
    }
}

}  // namespace engine::data
