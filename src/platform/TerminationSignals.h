#pragma once

namespace websaver {

// A descriptor that becomes readable when the process is asked to end (SIGTERM, SIGINT, SIGHUP), so that
// an event loop can close the program in order. Call once; -1 when it cannot be set up.
int WatchTerminationSignals();
// Reads away what the signals wrote, so that the descriptor is quiet again.
void DrainTerminationSignals(int descriptor);

} // namespace websaver
