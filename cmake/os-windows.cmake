# Windows (x86_64, built with MinGW-w64): which variant of each platform service the build takes, and the
# libraries they need. Paths are relative to src/platform and to decoder.
set(WEBSAVER_PLATFORM_VARIANT_SOURCES
    win32/AtomicFileWrite.cpp
    win32/DeviceNames.cpp
    win32/DisplayMonitors.cpp
    win32/DisplayName.cpp
    win32/DisplayServer.cpp
    win32/DynamicLibrary.cpp
    win32/LocalTime.cpp
    win32/FileQueries.cpp
    win32/ForegroundWindow.cpp
    win32/ForeignWindow.cpp
    win32/InstanceLock.cpp
    win32/NativeWindow.cpp
    win32/PasswordChange.cpp
    win32/PathConventions.cpp
    win32/ProcessControl.cpp
    win32/ProcessIdentity.cpp
    win32/ProgramPath.cpp
    win32/Registry.cpp
    win32/RegularFile.cpp
    win32/ScreenSavePassword.cpp
    win32/ScreensaverSuspension.cpp
    win32/StandardStreams.cpp
    win32/SystemFolder.cpp
    win32/TerminationRequests.cpp
    win32/UserFolders.cpp
    win32/WebFetch.cpp
)
set(WEBSAVER_DECODER_VARIANT_SOURCES win32/LibraryResidence.cpp win32/OutputModules.cpp win32/ThreadPriority.cpp)
set(WEBSAVER_PLATFORM_LIBRARIES shell32 advapi32 user32 ole32 uuid winhttp)

# The programs are ANSI programs for Windows 7 and later.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
# Everything is linked in, so that the programs need only the system's own libraries.
add_link_options(-static)
set(WEBSAVER_CORE_LIBRARY_TYPE STATIC)
set(WEBSAVER_FRONT_END win32)

# The maker's installation folders, where the registry names none.
set(WEBSAVER_PREFERRED_INSTALL_FOLDER [[C:\Program Files\palundo\Screensaver Pro\]])
set(WEBSAVER_LAST_INSTALL_FOLDER [[C:\Program Files\palundo\Screensaver\]])
set(CMAKE_EXECUTABLE_SUFFIX_CXX .exe)

# libmpg123 and libout123 built with MinGW by scripts/build-mingw-mpg123.
set(WEBSAVER_MINGW_MPG123 "" CACHE PATH "The folder holding include/ and lib/ of libmpg123 and libout123 for MinGW")
if(NOT EXISTS "${WEBSAVER_MINGW_MPG123}/lib/libmpg123.a")
    message(FATAL_ERROR "WEBSAVER_MINGW_MPG123 must name the output of scripts/build-mingw-mpg123")
endif()
add_library(websaver_mpg123 INTERFACE)
target_include_directories(websaver_mpg123 INTERFACE ${WEBSAVER_MINGW_MPG123}/include)
target_link_libraries(websaver_mpg123 INTERFACE ${WEBSAVER_MINGW_MPG123}/lib/libout123.a
    ${WEBSAVER_MINGW_MPG123}/lib/libmpg123.a shlwapi winmm)
set(WEBSAVER_DECODER_LIBRARIES websaver_mpg123)

# The installer, where NSIS is at hand: websaver-setup.exe beside the build's bin/.
find_program(WEBSAVER_MAKENSIS makensis)
