#pragma once
// Cursors over a parsed data file. A Value is one JSON value with the file it came from and
// its field path; it reads itself as a checked type (number in a range, whole number, string,
// name from a table, colour, vector, object, list) or throws a DataError naming file, path
// and problem. An Object also remembers which keys were asked for, so rejectUnknownKeys()
// can refuse a misspelt key instead of letting it fall back to a default.

#include "engine/data/DataError.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::data {

class Object;
class Array;

/// One entry of a name table for enumerations: the name written in the file and its value.
template <class E>
struct Named {
    const char* name;
    E value;
};

/// Comment key every object may carry; it is never read.
inline constexpr const char* kCommentKey = "_comment";

class Value {
public:
    Value(const nlohmann::json& j, std::shared_ptr<const std::string> file, std::string path)
        : j_(&j), file_(std::move(file)), path_(std::move(path)) {}

    const std::string& file() const { return *file_; }
    /// Field path from the top of the file ("" for the top itself).
    const std::string& path() const { return path_; }
    const nlohmann::json& json() const { return *j_; }
    bool isNull() const { return j_->is_null(); }

    /// Throws a DataError for this value.
    [[noreturn]] void fail(const std::string& problem) const;
    /// "expected WHAT, got VALUE".
    [[noreturn]] void expected(const std::string& what) const;

    /// A finite number in [min, max].
    double number(double min, double max) const;
    /// A finite number in [min, max] as a float (the range must fit a float).
    float numberF(float min, float max) const;
    /// A whole number in [min, max]; 4.0 is whole, 4.7 is refused.
    int integer(int min, int max) const;
    bool boolean() const;
    /// A string of at most maxLength bytes (empty allowed unless nonEmpty).
    std::string string(std::size_t maxLength = 1024, bool nonEmpty = false) const;
    /// A string that is one of the table's names.
    template <class E, std::size_t N>
    E oneOf(const Named<E> (&table)[N]) const {
        return oneOf(table, N);
    }
    template <class E>
    E oneOf(const Named<E>* table, std::size_t n) const {
        if (j_->is_string()) {
            const std::string& s = j_->get_ref<const std::string&>();
            for (std::size_t i = 0; i < n; ++i)
                if (s == table[i].name) return table[i].value;
        }
        std::string names;
        for (std::size_t i = 0; i < n; ++i) names += (i ? ", " : "") + std::string(table[i].name);
        expected("one of " + names);
    }
    /// An RGBA colour written [r, g, b] (alpha 1) or [r, g, b, a], each in 0..1.
    glm::vec4 colour() const;
    /// [x, y, z], each in [min, max].
    glm::vec3 vec3(float min, float max) const;
    /// An object (its keys are checked by Object::rejectUnknownKeys).
    Object object() const;
    /// A list of minSize to maxSize entries.
    Array array(std::size_t minSize, std::size_t maxSize) const;

private:
    double checked(double min, double max, const std::string& range) const;
    friend class Object;
    friend class Array;
    const nlohmann::json* j_;
    std::shared_ptr<const std::string> file_;
    std::string path_;
};

class Object {
public:
    const Value& value() const { return self_; }
    const std::string& path() const { return self_.path(); }
    [[noreturn]] void fail(const std::string& problem) const { self_.fail(problem); }

    bool has(const std::string& key);
    /// The value at key; a DataError "missing" when absent.
    Value required(const std::string& key);
    /// The value at key, or nothing when absent.
    std::optional<Value> optional(const std::string& key);

    // Optional fields read into `out`, which keeps its default when the key is absent.
    void read(const std::string& key, float& out, float min, float max);
    void read(const std::string& key, double& out, double min, double max);
    void read(const std::string& key, int& out, int min, int max);
    void read(const std::string& key, bool& out);
    void read(const std::string& key, std::string& out, std::size_t maxLength = 1024);
    void readColour(const std::string& key, glm::vec4& out);
    void readVec3(const std::string& key, glm::vec3& out, float min, float max);
    template <class E, std::size_t N>
    void readEnum(const std::string& key, E& out, const Named<E> (&table)[N]) {
        if (auto v = optional(key)) out = v->oneOf(table);
    }

    /// Every key (but `_comment`), for objects that map names to values; all count as known.
    std::vector<std::string> keys();

    /// Refuses any key that nothing asked for (`_comment` aside), naming the nearest known one.
    void rejectUnknownKeys() const;

private:
    friend class Value;
    explicit Object(Value self) : self_(std::move(self)) {}
    Value self_;
    std::vector<std::string> asked_;
};

class Array {
public:
    std::size_t size() const { return self_.json().size(); }
    /// Entry i (i < size()).
    Value operator[](std::size_t i) const;
    const Value& value() const { return self_; }

private:
    friend class Value;
    explicit Array(Value self) : self_(std::move(self)) {}
    Value self_;
};

/// Shortest decimal text of a number ("4.7", "12", "1e+30").
std::string numberText(double v);
std::string numberText(float v);

}  // namespace engine::data
