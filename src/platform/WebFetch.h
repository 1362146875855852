#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace websaver {

// What fetching a text from the web gave: the text, or why there is none.
struct FetchedText {
    std::optional<std::string> text;
    std::string whyNot;
};

// Fetches an http or https address, following its redirections to http and https only, in at most limit and
// at most largest bytes: a larger answer is refused, not cut, and so is any status but 200. Certificates are
// checked as the system checks them. The fetch ends soon after stop turns true.
FetchedText FetchText(const std::string& address, std::chrono::milliseconds limit, size_t largest,
                      const std::atomic<bool>& stop);

} // namespace websaver
