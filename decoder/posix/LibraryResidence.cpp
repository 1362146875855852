/*
 * Pins the library that holds this code: with RTLD_NODELETE set, a later dlclose leaves it mapped.
 */
#include "LibraryResidence.h"

#include <dlfcn.h>

namespace mpegdll {

void KeepLibraryLoaded() {
    Dl_info self {};
    if (::dladdr(reinterpret_cast<void*>(&KeepLibraryLoaded), &self) && self.dli_fname)
        ::dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace mpegdll
