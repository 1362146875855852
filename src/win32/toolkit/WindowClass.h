#pragma once

#include <windows.h>

#include <functional>

namespace websaver {

// Registers one of the program's window classes the first time it is asked for; throws when the system
// refuses. A null background leaves the painting to the window.
void RegisterWindowClass(const char* name, WNDPROC procedure, HBRUSH background, bool arrowCursor);

// Runs the thread's message loop until the quit message and returns its code. The filter sees each
// message first and takes it when it returns true.
int RunMessageLoop(const std::function<bool(MSG& message)>& filter = {});

} // namespace websaver
