#pragma once

// The entry points of the MPEG audio decoder library. Integers are 32 bits; Booleans are one byte.
// Positions and lengths are in milliseconds.

#include <atomic>
#include <cstdint>

#if defined(_WIN32)
#define MPEGDLL_CALL __stdcall
#define MPEGDLL_EXPORT extern "C" __declspec(dllexport)
#else
#define MPEGDLL_CALL
#define MPEGDLL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace mpegdll {

// The byte that the library sets when playing ends. It is written by the library's playing thread and
// read by the caller's thread, so it is an atomic byte.
using EndOfPlayFlag = std::atomic<uint8_t>;
static_assert(sizeof(EndOfPlayFlag) == 1 && EndOfPlayFlag::is_always_lock_free);

enum ErrorCode : int32_t {
    NoError = 0,
    InternalDecoderError = 1,
    IncorrectMode = 2,
    InputStreamError = 3,
    InputStreamNonSeekable = 4,
    OutputDeviceFailure = 5,
};

enum PlayerMode : int32_t { NoStream = 0, Stopped = 1, Paused = 2, Playing = 3, Ended = 4 };

enum OutputDevice : int32_t { DefaultOutput = 0, PcmFile = 2 };

// The callbacks of stream mode; each gets the context given to Open first.
using OpenStreamCallback = void(MPEGDLL_CALL*)(void* owner, uint8_t* nonseekable, void** context);
using CloseStreamCallback = void(MPEGDLL_CALL*)(void* owner, void* context);
using RestartStreamCallback = void(MPEGDLL_CALL*)(void* owner, void* context, uint8_t* result);
using ReadStreamCallback = void(MPEGDLL_CALL*)(void* owner, void* context, void* buffer, int32_t toRead, int32_t* read,
                                               uint8_t* result);
using SeekStreamCallback = void(MPEGDLL_CALL*)(void* owner, void* context, int32_t bytes, int32_t moveMethod,
                                               int32_t* result);
using GetSizeCallback = void(MPEGDLL_CALL*)(void* owner, void* context, int32_t* result);

using InitFunction = int32_t(MPEGDLL_CALL*)();
using DeinitFunction = void(MPEGDLL_CALL*)();
using OpenFunction = void(MPEGDLL_CALL*)(const char* fileName, int32_t fromStream, OpenStreamCallback,
                                         CloseStreamCallback, RestartStreamCallback, ReadStreamCallback,
                                         SeekStreamCallback, GetSizeCallback, void* owner);
using PauseFunction = void(MPEGDLL_CALL*)(int32_t resume);
using VoidFunction = void(MPEGDLL_CALL*)();
using SetPriorityFunction = void(MPEGDLL_CALL*)(int32_t level);
using SetOutputDeviceFunction = void(MPEGDLL_CALL*)(int32_t device, const char* fileName);
using PlayFunction = int32_t(MPEGDLL_CALL*)(int32_t startPos, int32_t endPos, EndOfPlayFlag* endOfPlay);
using IntFunction = int32_t(MPEGDLL_CALL*)();
using SeekFunction = void(MPEGDLL_CALL*)(int32_t position);

} // namespace mpegdll
