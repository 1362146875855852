#pragma once

#include "qt/show/FormBrowser.h"
#include "qt/show/ShowModule.h"

namespace websaver {

// The show of the Qt front end: the application, the music, the guards and the full-screen form, with pages
// in the browsers that makeBrowser makes. It returns when the show has ended.
int RunShow(ShowModuleCall& call, FormBrowserFactory makeBrowser);

// Qt and the web engine report their set-up on standard error at every start, which a screensaver host
// collects in its log: real errors always reach it, warnings with the diagnostics switch, and the rest
// (the engine's GL set-up) only at its second level.
void QuietenToolkitReports();

} // namespace websaver
