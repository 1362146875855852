#pragma once

#include <functional>
#include <memory>

#include "qt/chromium/ChromiumProcess.h"
#include "qt/show/FormBrowser.h"

namespace websaver {

// The browsers of the show's screens, all on the one Chromium, which may not have answered yet: each is made at
// once, so that the show's window and its first tick need not wait for the browser's start, and what the show
// asks of it meanwhile waits. Where that Chromium does not answer, the browsers are those that `otherwise` makes.
FormBrowserFactory ChromiumBrowsers(std::shared_ptr<ChromiumProcess> chromium,
                                    std::function<FormBrowserFactory()> otherwise);

} // namespace websaver
