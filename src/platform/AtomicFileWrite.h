#pragma once

#include <string>
#include <string_view>

namespace websaver {

enum class AtomicWriteResult { Written, ReadOnly, Failed };

// Writes the bytes into a new file beside the target and renames it over the target, so that the
// target is either the old file or the new one, never half of each. A target, or a folder, that carries
// no write permission at all counts as read-only even for a user who could override that.
AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace websaver
