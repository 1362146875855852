#pragma once

#include <memory>
#include <string>

namespace websaver {

// A shared library loaded at run time. Destroying the object unloads it; Forget leaves it loaded.
class DynamicLibrary {
public:
    virtual ~DynamicLibrary() = default;
    virtual void* Symbol(const char* name) const = 0;
    virtual void Forget() = 0;
};

// A library loaded, or why it could not be.
struct LibraryLoad {
    std::unique_ptr<DynamicLibrary> library;
    std::string error;
};

// Loads a library by the platform's rules. A name without a folder goes through the system's standard
// search.
class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;
    virtual LibraryLoad Load(const std::string& path) const = 0;
};

const LibraryLoader& SystemLibraryLoader();

// The folder, with a final separator, of the file that holds the core: its shared library, or the program
// where the core is linked in. The libraries that belong with it lie there.
std::string CoreFolder();

// The file name of a library of ours on this platform: "libNAME.so" or "NAME.dll".
std::string LibraryFileName(const std::string& name);

} // namespace websaver
