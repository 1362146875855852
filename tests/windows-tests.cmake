# The tests that run on Windows, under Wine on this machine: the core, the win32 platform layer and the
# decoder library, without a display.
add_library(websaver_test_support STATIC support/TempFolder.cpp)
target_include_directories(websaver_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(websaver_test_support PUBLIC websaver_core)

add_executable(websaver_core_tests
    core/app/ChangeSaverPasswordTest.cpp
    core/app/CommandLineTest.cpp
    core/app/ReadmeTest.cpp
    core/app/ShowGuardsTest.cpp
    core/app/StartupPlanTest.cpp
    core/forms/ConfigDialogRulesTest.cpp
    core/settings/IniFileTest.cpp
    core/settings/MediaListsTest.cpp
    core/settings/SaverPathsTest.cpp
    core/settings/SaverSettingsFileTest.cpp
    core/show/BrowserOptionsTest.cpp
    core/show/WebShowTest.cpp
    platform/ini/IniDocumentTest.cpp
    platform/ini/ProfileFileTest.cpp
    util/DiagnosticsTest.cpp
    util/IntegerTextTest.cpp
)
target_link_libraries(websaver_core_tests PRIVATE websaver_core websaver_test_support GTest::gtest_main)
gtest_discover_tests(websaver_core_tests DISCOVERY_TIMEOUT 60)

add_executable(websaver_windows_platform_tests platform/win32/WindowsFilesTest.cpp platform/win32/WindowsServicesTest.cpp)
target_link_libraries(websaver_windows_platform_tests PRIVATE websaver_core websaver_test_support GTest::gtest_main)
gtest_discover_tests(websaver_windows_platform_tests DISCOVERY_TIMEOUT 60)
