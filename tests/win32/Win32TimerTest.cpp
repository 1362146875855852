/*
 * Drives one timer through idle, running, stopped and zero-interval phases, pumping messages in
 * each and checking a shared tick count.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>

#include "win32/PumpMessages.h"
#include "win32/toolkit/Win32Timer.h"

using namespace websaver;
using namespace std::chrono_literals;

using websaver::testing::PumpMessagesFor;

TEST(Win32Timer, FiresFromTheMessageLoopWhileEnabledAndNeverAtAnIntervalOfZero) {
    Win32Timer timer;
    int fired = 0;
    timer.OnTimer = [&] { ++fired; };
    timer.SetInterval(50);
    PumpMessagesFor(200ms);
    EXPECT_EQ(fired, 0) << "fired before it was enabled";

    timer.SetEnabled(true);
    PumpMessagesFor(600ms);
    // 600 ms at 50 ms gives about 12 ticks: the ceiling leaves one spare, the floor tolerates a
    // slow machine.
    EXPECT_GE(fired, 4);
    EXPECT_LE(fired, 13);

    timer.SetEnabled(false);
    const int whenDisabled = fired;
    PumpMessagesFor(200ms);
    EXPECT_EQ(fired, whenDisabled);

    timer.SetInterval(0);
    timer.SetEnabled(true);
    PumpMessagesFor(200ms);
    EXPECT_EQ(fired, whenDisabled);
    // Enabled reports the request, so it stays true though a zero interval produces no ticks.
    EXPECT_TRUE(timer.Enabled());
}
