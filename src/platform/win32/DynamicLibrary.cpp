/*
 * Loads libraries and looks up their symbols, and finds the folder of the module that holds this
 * code. The loader hands out a library object that owns its module and frees it when destroyed, so
 * symbols must not be used after that.
 */
#include "platform/DynamicLibrary.h"

#include <windows.h>

namespace websaver {

namespace {

class Win32Library final : public DynamicLibrary {
public:
    explicit Win32Library(HMODULE module) : m_module(module) {}
    ~Win32Library() override {
        if (m_module)
            ::FreeLibrary(m_module);
    }
    void* Symbol(const char* name) const override {
        return m_module ? reinterpret_cast<void*>(::GetProcAddress(m_module, name)) : nullptr;
    }
    // Gives up the module without freeing it: it stays loaded, and Symbol returns null from then
    // on.
    void Forget() override { m_module = nullptr; }

private:
    HMODULE m_module;
};

class Win32Loader final : public LibraryLoader {
public:
    LibraryLoad Load(const std::string& path) const override {
        // A missing library is the caller's to report; the system's own message box would stop a show.
        const UINT previousMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        HMODULE module = ::LoadLibraryA(path.c_str());
        // Taken at once, before restoring the error mode can change it.
        const DWORD error = ::GetLastError();
        ::SetErrorMode(previousMode);
        if (!module)
            return { nullptr, path + ": cannot be loaded (error " + std::to_string(error) + ")" };
        return { std::make_unique<Win32Library>(module), {} };
    }
};

} // namespace

const LibraryLoader& SystemLibraryLoader() {
    static const Win32Loader loader;
    return loader;
}

std::string CoreFolder() {
    HMODULE module = nullptr;
    // The function's own address identifies the module, be it a DLL or the program. The reference
    // count is unchanged, so nothing is freed here.
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(&CoreFolder), &module))
        return {};
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(module, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off.
    if (length == 0 || length >= MAX_PATH)
        return {};
    const std::string file(path, length);
    // The separator is kept: "C:\saver\core.dll" gives "C:\saver\".
    return file.substr(0, file.find_last_of("\\/") + 1);
}

std::string LibraryFileName(const std::string& name) {
    return name + ".dll";
}

} // namespace websaver
