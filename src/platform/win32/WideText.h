#pragma once

#include <windows.h>

#include <string>

namespace websaver {

// Text of the program (the system's ANSI code page, as the settings are) to and from the system's wide text.
inline std::wstring WideOf(const std::string& text) {
    const int size = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

inline std::string NarrowOf(const wchar_t* text, int length = -1) {
    if (length < 0)
        length = ::lstrlenW(text);
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

} // namespace websaver
