#pragma once

namespace websaver {

// Chromium refuses its sandbox to a process that runs as root; only then does the web engine go without
// it, and the program says so once on standard error. Call before the application object is made.
void AllowTheWebEngineToStart();

} // namespace websaver
