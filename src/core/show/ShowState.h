#pragma once

#include <cstdint>
#include <string>

namespace websaver {

struct ShowState {
    std::string CurrentPage;
    int32_t DisplayTicks { -1 };
    int32_t LoadingTicks { -1 };
    int32_t PageLoading { 0 };
    int32_t ExitCountdown { 0 };
};

// The input that the show's message filter looks at, as the front end translates it.
enum class ShowMessageKind { KeyDown, SystemKeyDown, SystemCommand, MouseMove, LeftButtonDown, RightButtonDown, Other };

struct ShowMessage {
    ShowMessageKind kind { ShowMessageKind::Other };
    uint32_t wordParameter { 0 };
};

constexpr uint32_t EscapeKeyCode = 27;
constexpr uint32_t ScreenSaveCommand = 0xF140;

} // namespace websaver
