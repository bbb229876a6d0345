/*
 * Builds the message text of a data error and keeps its parts for separate reading.
 */
#include "engine/data/DataError.h"

namespace engine::data {

std::string describe(const std::string& file, const std::string& path, const std::string& problem) {
    return path.empty() ? file + ": " + problem : file + ": " + path + ": " + problem;
}

// The base class comes first, so the message is built before the strings are moved from.
DataError::DataError(std::string file, std::string path, std::string problem)
    : std::runtime_error(describe(file, path, problem)),
      file_(std::move(file)),
      path_(std::move(path)),
      problem_(std::move(problem)) {}

}  // namespace engine::data
