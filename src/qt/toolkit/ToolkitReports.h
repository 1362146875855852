#pragma once

namespace websaver {

// Qt and the web engine report their set-up on standard error at every start, which a screensaver host
// collects in its log: real errors always reach it, warnings with the diagnostics switch, and the rest
// (the engine's GL set-up) only at its second level.
void QuietenToolkitReports();

} // namespace websaver
