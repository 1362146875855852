/*
 * Wraps dlopen and dlsym behind the library interfaces, with each handle owned by one object, and
 * works out the folder and file names used to find libraries.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace websaver {

namespace {

class PosixLibrary final : public DynamicLibrary {
public:
    explicit PosixLibrary(void* handle) : m_handle(handle) {}
    ~PosixLibrary() override {
        if (m_handle)
            ::dlclose(m_handle);
    }
    void* Symbol(const char* name) const override { return m_handle ? ::dlsym(m_handle, name) : nullptr; }
    // Without a handle the destructor skips dlclose, so the library stays loaded, and Symbol
    // returns null from then on.
    void Forget() override { m_handle = nullptr; }

private:
    void* m_handle;
};

class PosixLoader final : public LibraryLoader {
public:
    LibraryLoad Load(const std::string& path) const override {
        // RTLD_NOW makes a library with unresolved functions fail here, with a message, rather
        // than at a later call.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            return { nullptr, error ? error : path + ": cannot be loaded" };
        }
        return { std::make_unique<PosixLibrary>(handle), {} };
    }
};

} // namespace

const LibraryLoader& SystemLibraryLoader() {
    static const PosixLoader loader;
    return loader;
}

std::string CoreFolder() {
    Dl_info info {};
    if (::dladdr(reinterpret_cast<const void*>(&CoreFolder), &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    // "/opt/app/libcore.so" gives "/opt/app/"; without a slash, npos + 1 wraps to 0 and the result
    // is empty.
    return path.substr(0, path.rfind('/') + 1);
}

std::string LibraryFileName(const std::string& name) {
    return "lib" + name + ".so";
}

} // namespace websaver
