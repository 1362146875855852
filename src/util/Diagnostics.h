#pragma once

#include <string_view>

namespace websaver {

// A screensaver never stops for an error it can live with, so such errors are swallowed; with
// WEBSAVER_DEBUG=1 in the environment each one says what happened, in one line on standard error.
bool DiagnosticsEnabled();
// WEBSAVER_DEBUG=2 and more adds what the toolkit and the web engine report of their own working.
bool ToolkitReportsEnabled();
void Diagnose(std::string_view message);
// For use inside a catch block: says where the error that is being swallowed came from and what it was.
void DiagnoseSwallowedError(std::string_view where);

} // namespace websaver
