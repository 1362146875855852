/*
 * Checks ChangeSaverPassword against lambdas that play the system service: what it passes on, and
 * what it returns when the service answers, is absent or throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/app/ChangeSaverPassword.h"

using namespace websaver;

TEST(ChangeSaverPassword, CallsTheSystemOnceWithTheScreensaverProvider) {
    int calls = 0;
    std::string provider;
    WindowHandle parent = 0;
    int32_t result = ChangeSaverPassword(1234, [&](const char* name, WindowHandle window) -> std::optional<int32_t> {
        ++calls;
        provider = name;
        parent = window;
        return 7;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(provider, "SCRSAVE");
    EXPECT_EQ(parent, 1234u);
    // Any value other than -1 would do here: it shows that the service's own result comes back
    // unchanged.
    EXPECT_EQ(result, 7);
}

TEST(ChangeSaverPassword, WithoutTheSystemServiceOrOnAnErrorTheResultIsMinusOne) {
    // An empty optional means that there is no service to call.
    EXPECT_EQ(ChangeSaverPassword(1, [](const char*, WindowHandle) { return std::optional<int32_t>(); }), -1);
    EXPECT_EQ(ChangeSaverPassword(1,
                                  [](const char*, WindowHandle) -> std::optional<int32_t> {
                                      // The exception must not leave ChangeSaverPassword; it ends
                                      // in the same -1 as an absent service.
                                      throw std::runtime_error("the service broke");
                                  }),
              -1);
}
