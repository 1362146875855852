# The tests that run on Windows, under Wine on this machine: the core, the win32 platform layer and the
# decoder library, without a display. Their lists are read when CTest runs, in the Wine prefix that
# scripts/test-windows has made ready, not during the build.
add_library(websaver_test_support STATIC support/TempFolder.cpp)
target_include_directories(websaver_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(websaver_test_support PUBLIC websaver_core)

add_executable(websaver_core_tests ${portable_core_tests})
target_link_libraries(websaver_core_tests PRIVATE websaver_core websaver_test_support GTest::gtest_main)
gtest_discover_tests(websaver_core_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)

add_executable(websaver_windows_platform_tests platform/win32/WindowsFilesTest.cpp platform/win32/WindowsServicesTest.cpp)
target_link_libraries(websaver_windows_platform_tests PRIVATE websaver_core websaver_test_support GTest::gtest_main)
gtest_discover_tests(websaver_windows_platform_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)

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

add_executable(websaver_decoder_library_tests platform/win32/DecoderLibraryTest.cpp)
target_link_libraries(websaver_decoder_library_tests PRIVATE websaver_core websaver_test_support GTest::gtest_main)
target_compile_definitions(websaver_decoder_library_tests PRIVATE WEBSAVER_FIXTURES="Z:${fixtures}/")
add_dependencies(websaver_decoder_library_tests mpegdll decoder_fixtures)
gtest_discover_tests(websaver_decoder_library_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)

# The Win32 front end's pieces: window timers, the media control interface, the configuration dialog's
# controls, and the show's browser host and form over a WebBrowser control of the tests' own.
add_executable(websaver_win32_front_end_tests
    win32/ConfigDialogTest.cpp
    win32/FakeWebBrowserControl.cpp
    win32/MciMediaControlPlayerTest.cpp
    win32/WebBrowserHostTest.cpp
    win32/Win32TimerTest.cpp
)
target_link_libraries(websaver_win32_front_end_tests PRIVATE websaver_win32 websaver_test_support GTest::gtest_main)
target_compile_definitions(websaver_win32_front_end_tests PRIVATE WEBSAVER_FIXTURES="Z:${fixtures}/")
add_dependencies(websaver_win32_front_end_tests decoder_fixtures)
gtest_discover_tests(websaver_win32_front_end_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)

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
if(WEBSAVER_MAKENSIS)
    add_test(NAME WindowsInstallerUnderWine
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/installer_under_wine_test.sh ${PROJECT_BINARY_DIR})
    set_tests_properties(WindowsInstallerUnderWine PROPERTIES TIMEOUT 300)
endif()

# The show's watch for the page's dialog boxes.
add_executable(DialogWatchHost win32/DialogWatchHost.cpp)
target_link_libraries(DialogWatchHost PRIVATE websaver_win32)
add_test(NAME WindowsDialogWatchUnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/dialog_watch_under_wine_test.sh $<TARGET_FILE_DIR:DialogWatchHost>)
set_tests_properties(WindowsDialogWatchUnderWine PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
