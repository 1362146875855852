#pragma once

namespace websaver {

// Whether the environment names a display server to show windows on.
bool DisplayServerNamed();

} // namespace websaver
