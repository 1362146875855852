/*
 * Answers yes-or-no questions about a path through the error_code forms of std::filesystem, so
 * that a status query that fails gives false rather than an exception.
 */
#include "util/FileQueries.h"

#include <filesystem>

namespace websaver {

bool FileExists(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !path.empty() && !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool FolderExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

bool RegularFileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

} // namespace websaver
