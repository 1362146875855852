/*
 * Builds the scrolling script as text, with one of two ways of moving: a fixed speed, or a share
 * of the remaining distance in each frame. The unused one is passed as 0, and the script chooses
 * by whether speed is above 0.
 */
#include "core/show/PageScroll.h"

namespace websaver {

namespace {

constexpr int32_t PauseAtTheBottomMilliseconds = 2000;

} // namespace

// The distance left is spread over the time left, so that a page that grows as it loads still reaches its
// bottom in time. Only numbers go into the script.
std::string ScrollScriptSource(int32_t pixelsPerSecond, int32_t overSeconds) {
    if (pixelsPerSecond <= 0 && overSeconds <= 0)
        return {};
    // A positive speed wins when both values are given.
    const int32_t speed = pixelsPerSecond > 0 ? pixelsPerSecond : 0;
    const int32_t over = pixelsPerSecond > 0 ? 0 : overSeconds * 1000;
    // With overSeconds 10, over is 10000 and the way down gets 8000 ms after the pause is taken
    // off. Halfway, with 2000 pixels and 4000 ms left, a frame of 16 ms moves 2000 * 16 / 4000 = 8
    // pixels. At 2 seconds or less no time is left, so the first step with room to scroll jumps to
    // the bottom.
    return "(function () {"
           " var speed = " +
           std::to_string(speed) + ", over = " + std::to_string(over) +
           ", pause = " + std::to_string(PauseAtTheBottomMilliseconds) +
           ";"
           " var style = document.createElement('style');"
           " style.textContent = 'html::-webkit-scrollbar, body::-webkit-scrollbar { display: none !important; }"
           " html, body { scrollbar-width: none !important; }';"
           " (document.head || document.documentElement).appendChild(style);"
           " var page = document.scrollingElement || document.documentElement;"
           " var y = 0, last = null, started = null, pausedAt = null;"
           " window.scrollTo(0, 0);"
           " function step(now) {"
           "  if (last === null) { last = now; started = now; }"
           "  var seconds = (now - last) / 1000; last = now;"
           "  var room = Math.max(0, page.scrollHeight - window.innerHeight);"
           "  if (pausedAt !== null) {"
           "   if (now - pausedAt >= pause) { pausedAt = null; y = 0; started = now; window.scrollTo(0, 0); }"
           "  } else if (room > 0) {"
           "   var left = over - pause - (now - started);"
           "   y = speed > 0 ? y + speed * seconds : left <= 0 ? room : y + (room - y) * Math.min(1, seconds * 1000 / "
           "left);"
           "   if (y >= room) { y = room; pausedAt = now; }"
           "   window.scrollTo(0, y);"
           "  }"
           "  window.requestAnimationFrame(step);"
           " }"
           " window.requestAnimationFrame(step);"
           " })();";
}

} // namespace websaver
