# Linux with X11: which variant of each platform service the build takes, and the libraries they need.
# Paths are relative to src/platform and to decoder.
set(WEBSAVER_PLATFORM_VARIANT_SOURCES
    posix/AtomicFileWrite.cpp
    posix/BrowserPipe.cpp
    posix/DisplayName.cpp
    posix/DynamicLibrary.cpp
    posix/IdleWatchChoice.cpp
    posix/FileQueries.cpp
    posix/IniFileRegistry.cpp
    posix/LocalTime.cpp
    posix/InstanceLock.cpp
    posix/PathConventions.cpp
    posix/ProcessControl.cpp
    posix/ProcessIdentity.cpp
    posix/ProgramPath.cpp
    posix/RegularFile.cpp
    posix/Registry.cpp
    posix/StandardStreams.cpp
    posix/TerminationRequests.cpp
    posix/UserFolders.cpp
    posix/WebFetch.cpp
    x11/DisplayMonitors.cpp
    x11/DisplayServer.cpp
    x11/ForegroundWindow.cpp
    x11/ForeignWindow.cpp
    x11/LockWindowGuard.cpp
    x11/ScreensaverSuspension.cpp
    x11/XIdleWatch.cpp
    wayland/WaylandIdleWatch.cpp
    gnome/MutterIdleWatch.cpp
    x11/SharedDisplay.cpp
    logind/SessionLocker.cpp
    pam/PamAuthentication.cpp
    pam/PamConversation.cpp
    pam/ScreenSavePassword.cpp
    null/PasswordChange.cpp
)
set(WEBSAVER_DECODER_VARIANT_SOURCES posix/LibraryResidence.cpp posix/OutputModules.cpp posix/ThreadPriority.cpp)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123 libout123)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
# The idle protocols, whose client code wayland-scanner writes from Debian's descriptions: wlroots' and KDE's
# current one, and KDE's older one (plasma-wayland-protocols), which sway 1.7 speaks.
set(WEBSAVER_WAYLAND_PROTOCOLS
    "${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml=ext-idle-notify-v1"
    "/usr/share/plasma-wayland-protocols/idle.xml=kde-idle")
set(WEBSAVER_DECODER_LIBRARIES PkgConfig::MPG123 ${CMAKE_DL_LIBS})

find_package(X11 REQUIRED)
find_library(PAM_LIBRARY pam REQUIRED)
find_package(Threads REQUIRED)
set(WEBSAVER_PLATFORM_LIBRARIES X11::X11 X11::Xss X11::Xrandr X11::xcb PkgConfig::SYSTEMD PkgConfig::CURL PkgConfig::WAYLAND_CLIENT
    Threads::Threads ${PAM_LIBRARY} ${CMAKE_DL_LIBS})
set(WEBSAVER_PAM_SERVICE "login" CACHE STRING "The PAM service that checks the password that ends a show")
set(WEBSAVER_PLATFORM_DEFINITIONS WEBSAVER_PAM_SERVICE="${WEBSAVER_PAM_SERVICE}")

# The show's driver of the system's Chromium, over the DevTools protocol, whose JSON Debian's nlohmann-json reads
# and writes.
find_package(nlohmann_json 3 REQUIRED)
set(WEBSAVER_CORE_VARIANT_SOURCES show/ChromiumCookies.cpp show/ChromiumUserAgent.cpp show/DevToolsConnection.cpp show/PageLoadWatch.cpp)
set(WEBSAVER_CORE_LIBRARIES nlohmann_json::nlohmann_json)

# The program and the show module it loads share one core, so that the process holds one copy of its
# state (the X connection, the random generator, the diagnostics switch).
set(WEBSAVER_CORE_LIBRARY_TYPE SHARED)

# The maker's installation folders, where the registry names none: the data folders of the prefix.
set(WEBSAVER_PREFERRED_INSTALL_FOLDER "${CMAKE_INSTALL_FULL_DATADIR}/websaver-pro/")
set(WEBSAVER_LAST_INSTALL_FOLDER "${CMAKE_INSTALL_FULL_DATADIR}/websaver/")
set(WEBSAVER_FRONT_END qt)
