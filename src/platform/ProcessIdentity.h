#pragma once

namespace websaver {

// Whether the program runs with the rights of the system's administrator.
bool RunsAsSuperuser();

} // namespace websaver
