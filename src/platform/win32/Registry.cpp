#include "platform/Registry.h"

#include <windows.h>

#include <initializer_list>
#include <vector>

namespace websaver {

namespace {

// A key path of the settings rules starts with a backslash, which the system's functions refuse.
std::string SystemKeyPath(std::string_view keyPath) {
    while (!keyPath.empty() && keyPath.front() == '\\')
        keyPath.remove_prefix(1);
    return std::string(keyPath);
}

class Win32Registry final : public RegistryView {
public:
    explicit Win32Registry(HKEY hive) : m_hive(hive) {}

    bool KeyExists(std::string_view keyPath) const override {
        HKEY key = Open(keyPath);
        if (!key)
            return false;
        ::RegCloseKey(key);
        return true;
    }

    std::optional<RegistryValue> ReadValue(std::string_view keyPath, std::string_view valueName) const override {
        HKEY key = Open(keyPath);
        if (!key)
            return std::nullopt;
        std::optional<RegistryValue> value = Read(key, std::string(valueName));
        ::RegCloseKey(key);
        return value;
    }

private:
    // The maker's installer is a 32-bit program, so its keys lie in the 32-bit view; a 64-bit installation
    // would have put them into the other. Reading needs no more rights than reading: a user without the
    // administrator's rights may read the machine's keys but not change them.
    HKEY Open(std::string_view keyPath) const {
        const std::string path = SystemKeyPath(keyPath);
        for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY }) {
            HKEY key = nullptr;
            if (::RegOpenKeyExA(m_hive, path.c_str(), 0, KEY_READ | view, &key) == ERROR_SUCCESS)
                return key;
        }
        return nullptr;
    }

    static std::optional<RegistryValue> Read(HKEY key, const std::string& name) {
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<BYTE> data(size + 1);
        if (::RegQueryValueExA(key, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        RegistryValue value;
        if (type == REG_DWORD && size == sizeof(DWORD)) {
            value.type = RegistryValue::Type::Dword;
            value.dword = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                          static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
            return value;
        }
        if (type == REG_SZ || type == REG_EXPAND_SZ) {
            value.text.assign(reinterpret_cast<const char*>(data.data()), size);
            while (!value.text.empty() && value.text.back() == '\0')
                value.text.pop_back();
            return value;
        }
        // Any other type is there but is neither text nor a 32-bit integer.
        value.type = RegistryValue::Type::Text;
        value.text.clear();
        return value;
    }

    HKEY m_hive;
};

} // namespace

std::unique_ptr<RegistryView> OpenSystemRegistry(RegistryHive hive) {
    return std::make_unique<Win32Registry>(hive == RegistryHive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
}

} // namespace websaver
