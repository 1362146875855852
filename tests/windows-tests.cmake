# The tests that run on Windows, under Wine on this machine: the core, the win32 platform layer, the
# decoder library and the Win32 front end.
add_library(websaver_test_support STATIC support/TempFolder.cpp)
target_include_directories(websaver_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(websaver_test_support PUBLIC websaver_core)

websaver_test_program(websaver_core_tests SOURCES ${portable_core_tests} LIBRARIES GTest::gtest_main ws2_32)

websaver_test_program(websaver_windows_platform_tests
    SOURCES platform/win32/WebViewRuntimeTest.cpp platform/win32/WindowsFilesTest.cpp
        platform/win32/WindowsServicesTest.cpp
    LIBRARIES GTest::gtest_main)

# An MP3 made with lame and its PCM as this machine's mpg123 decodes it; the programs under Wine find them
# through its drive Z:, the root of this machine.
set(fixtures ${CMAKE_CURRENT_BINARY_DIR}/fixtures)
add_custom_command(OUTPUT ${fixtures}/tone.mp3 ${fixtures}/tone.pcm ${fixtures}/short.wav
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fixtures}
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/support/tone_wav.py ${fixtures}/short.wav 0.4 660
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/support/tone_wav.py ${fixtures}/tone.wav 3 440
    COMMAND lame --quiet -b 128 ${fixtures}/tone.wav ${fixtures}/tone.mp3
    COMMAND sh -c "mpg123 -q -s '${fixtures}/tone.mp3' > '${fixtures}/tone.pcm'"
    VERBATIM)
add_custom_target(decoder_fixtures DEPENDS ${fixtures}/tone.mp3 ${fixtures}/tone.pcm ${fixtures}/short.wav)

websaver_test_program(websaver_decoder_library_tests
    SOURCES platform/win32/DecoderLibraryTest.cpp
    LIBRARIES GTest::gtest_main
    DEFINITIONS WEBSAVER_FIXTURES="Z:${fixtures}/"
    DEPENDS mpegdll decoder_fixtures)

# A WebView2 runtime of the tests' own, which the WebView2 host's tests put into a runtime folder's layout.
add_library(FakeWebView2Runtime SHARED win32/FakeWebView2Runtime.cpp)
target_include_directories(FakeWebView2Runtime PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(FakeWebView2Runtime PRIVATE ole32 shell32)

# The Win32 front end's pieces: window timers, the media control interface, the configuration dialog's
# controls, and the show's browser host and form over a WebBrowser control of the tests' own. The test that types
# and clicks through the system's input, which reaches the forms of every test of the desktop, runs alone.
websaver_test_program(websaver_win32_front_end_tests
    SOURCES
        win32/FakeWebBrowserControl.cpp
        win32/MciMediaControlPlayerTest.cpp
        win32/WebBrowserHostTest.cpp
        win32/WebConfigFormTest.cpp
        win32/WebView2HostTest.cpp
        win32/Win32TimerTest.cpp
    LIBRARIES websaver_win32_forms websaver_win32_music websaver_win32_show GTest::gtest_main
    DEFINITIONS WEBSAVER_FIXTURES="Z:${fixtures}/"
        WEBSAVER_FAKE_WEBVIEW2_RUNTIME="Z:$<TARGET_FILE:FakeWebView2Runtime>"
        WEBSAVER_LIBRARY_WITHOUT_ENTRY="Z:$<TARGET_FILE:mpegdll>"
    DEPENDS decoder_fixtures FakeWebView2Runtime mpegdll
    SERIAL "WebView2Test.TheExitRulesHoldWhileThePagesWindowHasTheInput")

# The saver program under Wine with the system's WebBrowser control, on Xvfb.
add_test(NAME WindowsShowUnderWine COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/show_under_wine_test.sh $<TARGET_FILE_DIR:websaver>)
set_tests_properties(WindowsShowUnderWine PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# The show's cover over the whole screen, in front of the program that had the foreground and giving it back.
add_executable(ShowCoverHost win32/ShowCoverHost.cpp)
target_include_directories(ShowCoverHost PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(ShowCoverHost websaver)
add_test(NAME WindowsShowCoverUnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/show_cover_under_wine_test.sh $<TARGET_FILE_DIR:websaver>)
# The foreground is one for the whole desktop: no other test may take it meanwhile.
set_tests_properties(WindowsShowCoverUnderWine PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# The show's browsers over the monitors of a real X server, as Wine reports them, in each screen mode.
add_executable(ShowScreensHost win32/ShowScreensHost.cpp)
target_include_directories(ShowScreensHost PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(ShowScreensHost websaver)
add_test(NAME WindowsShowScreensUnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/show_screens_under_wine_test.sh $<TARGET_FILE_DIR:websaver>)
set_tests_properties(WindowsShowScreensUnderWine PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)

# The saver program as the system sees it on a screen of 150 %: aware of each monitor's scale, and laid out in its
# pixels.
add_executable(DpiProbeHost win32/DpiProbeHost.cpp)
target_include_directories(DpiProbeHost PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(DpiProbeHost websaver)
add_test(NAME WindowsScaledMonitorUnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/dpi_under_wine_test.sh $<TARGET_FILE_DIR:websaver>)
set_tests_properties(WindowsScaledMonitorUnderWine PROPERTIES TIMEOUT 180)

# The saver program on a WebView2 runtime of the tests' own, with the show's user data folder.
add_test(NAME WindowsShowOnWebView2UnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/show_webview2_under_wine_test.sh $<TARGET_FILE_DIR:websaver>
        $<TARGET_FILE:FakeWebView2Runtime>)
set_tests_properties(WindowsShowOnWebView2UnderWine PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

# The preview inside another program's window, as the display control panel gives one.
add_executable(PreviewHost win32/PreviewHost.cpp)
target_include_directories(PreviewHost PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(PreviewHost websaver)
add_test(NAME WindowsPreviewUnderWine COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/preview_under_wine_test.sh $<TARGET_FILE_DIR:websaver>)
set_tests_properties(WindowsPreviewUnderWine PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# The configuration dialog, by real key presses.
add_test(NAME WindowsDialogUnderWine COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/dialog_under_wine_test.sh $<TARGET_FILE_DIR:websaver>)
set_tests_properties(WindowsDialogUnderWine PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# The dialog and the show where no window can be made, in a Wine prefix of the test's own.
add_test(NAME WindowsWithoutWindowsUnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/no_window_under_wine_test.sh $<TARGET_FILE_DIR:websaver>)
set_tests_properties(WindowsWithoutWindowsUnderWine PROPERTIES TIMEOUT 120)

# The installer's silent install and uninstall, in a Wine prefix of the test's own.
add_executable(DialogProbe win32/DialogProbe.cpp)
target_include_directories(DialogProbe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
if(WEBSAVER_MAKENSIS)
    add_test(NAME WindowsInstallerUnderWine
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/installer_under_wine_test.sh ${PROJECT_BINARY_DIR})
    set_tests_properties(WindowsInstallerUnderWine PROPERTIES TIMEOUT 300)
endif()

# The show's watch for the page's dialog boxes.
add_executable(DialogWatchHost win32/DialogWatchHost.cpp)
target_link_libraries(DialogWatchHost PRIVATE websaver_win32_show)
add_test(NAME WindowsDialogWatchUnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/dialog_watch_under_wine_test.sh $<TARGET_FILE_DIR:DialogWatchHost>)
set_tests_properties(WindowsDialogWatchUnderWine PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
