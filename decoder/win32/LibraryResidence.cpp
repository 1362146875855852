/*
 * Pins the module that holds this code until the process ends, however often it is freed.
 */
#include "LibraryResidence.h"

#include <windows.h>

namespace mpegdll {

void KeepLibraryLoaded() {
    HMODULE self = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCSTR>(&KeepLibraryLoaded), &self);
}

} // namespace mpegdll
