#pragma once

namespace mpegdll {

// Keeps this library in memory until the process ends, even once its user unloads it: a playing thread
// that had to be left running must not lose its code.
void KeepLibraryLoaded();

} // namespace mpegdll
