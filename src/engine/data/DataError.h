#pragma once
// The one error of every data reader: which file, where in it (a field path such as
// "segments[3].settings.speed") and what is wrong. Readers throw it; the code that opened the
// file catches it and turns it into its own status, so nothing else leaves a loader.

#include <stdexcept>
#include <string>

namespace engine::data {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string path, std::string problem);

    /// The file as messages name it ("levels/level20.json").
    const std::string& file() const { return file_; }
    /// The field path inside it; empty for the document as a whole.
    const std::string& path() const { return path_; }
    /// What is wrong ("expected a number, got \"abc\"").
    const std::string& problem() const { return problem_; }

private:
    std::string file_, path_, problem_;
};

/// "file: path: problem" (or "file: problem" without a path): the text of a DataError.
std::string describe(const std::string& file, const std::string& path, const std::string& problem);

}  // namespace engine::data
