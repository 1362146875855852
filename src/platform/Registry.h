#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace websaver {

enum class RegistryHive { LocalMachine, CurrentUser };

struct RegistryValue {
    enum class Type { Text, Dword };
    Type type { Type::Text };
    std::string text;
    uint32_t dword { 0 };
};

// Read-only access to one hive. A key that cannot be opened, for want of rights or because it does not
// exist, is reported as missing.
class RegistryView {
public:
    virtual ~RegistryView() = default;
    virtual bool KeyExists(std::string_view keyPath) const = 0;
    // The empty value name stands for the key's default value.
    virtual std::optional<RegistryValue> ReadValue(std::string_view keyPath, std::string_view valueName) const = 0;
};

std::unique_ptr<RegistryView> OpenSystemRegistry(RegistryHive hive);

} // namespace websaver
