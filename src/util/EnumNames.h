#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "util/TextCase.h"

namespace websaver {

// The words that a settings file writes for the values of an enumeration, the default first.
template <typename Enum, size_t Count> using EnumNames = std::array<std::pair<Enum, std::string_view>, Count>;

template <typename Enum, size_t Count> std::string_view NameOf(const EnumNames<Enum, Count>& names, Enum value) {
    for (const auto& [named, name] : names) {
        if (named == value)
            return name;
    }
    return names.front().second;
}

// The value that a word stands for, without regard to case; nothing for a word of no value.
template <typename Enum, size_t Count>
std::optional<Enum> ValueNamed(const EnumNames<Enum, Count>& names, std::string_view word) {
    for (const auto& [value, name] : names) {
        if (EqualsIgnoringAsciiCase(word, name))
            return value;
    }
    return std::nullopt;
}

} // namespace websaver
