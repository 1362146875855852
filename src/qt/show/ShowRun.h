#pragma once

#include "qt/show/FormBrowser.h"
#include "qt/show/ShowModuleCall.h"

namespace websaver {

// The show of the Qt front end: the application, the music, the guards and the full-screen form, with pages
// in the browsers that makeBrowser makes. It returns when the show has ended.
int RunShow(ShowModuleCall& call, FormBrowserFactory makeBrowser);

} // namespace websaver
