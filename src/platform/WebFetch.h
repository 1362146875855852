#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace websaver {

// What fetching a text from the web gave: the text, or why there is none.
struct FetchedText {
    std::optional<std::string> text;
    std::string whyNot;
};

// Fetches an http or https address, following its redirections to http and https only (never from https to
// http; a relative place is taken against the address it came from), in at most limit for the whole fetch and
// at most largest bytes: a larger answer is refused, not cut, and so is any status but 200. Certificates are
// checked as the system checks them. The fetch ends soon after stop turns true.
FetchedText FetchText(const std::string& address, std::chrono::milliseconds limit, size_t largest,
                      const std::atomic<bool>& stop);

// The same fetch where nothing that the network sends can reach this process, which may hold a lock: on
// Linux in a helper process of its own (the program itself, started with FetchHelperArgument), which a stop
// ends at once; on Windows, whose lock is the system's, in this process.
FetchedText FetchTextApart(const std::string& address, std::chrono::milliseconds limit, size_t largest,
                           const std::atomic<bool>& stop);

// The helper's side: the program started with FetchHelperArgument, the address, the limit in milliseconds and
// the largest size fetches and writes what it fetched to standard output; its exit code.
constexpr std::string_view FetchHelperArgument = "--websaver-fetch-text";
int RunFetchHelper(const std::vector<std::string>& arguments);

} // namespace websaver
