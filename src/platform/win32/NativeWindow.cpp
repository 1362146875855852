/*
 * Converts handles through uintptr_t, since a pointer in a 64-bit program is wider than the 32-bit
 * handle.
 */
#include "platform/win32/NativeWindow.h"

#include <cstdint>

namespace websaver {

void* NativeWindow(WindowHandle window) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

WindowHandle WindowHandleOf(void* window) {
    return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(window));
}

} // namespace websaver
