// Samples the pixel in the middle of the screen every 4 ms for the given seconds and prints each change:
// the milliseconds since the start and the colour. What the screen showed between two pages, frame by frame.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display || argc != 2)
        return 2;
    const int x = DisplayWidth(display, DefaultScreen(display)) / 2;
    const int y = DisplayHeight(display, DefaultScreen(display)) / 2;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(static_cast<long>(std::atof(argv[1]) * 1000));
    unsigned long last = 0xFFFFFFFF;
    while (std::chrono::steady_clock::now() < end) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0xFFFFFFFF;
        if (image)
            XDestroyImage(image);
        if (pixel != last) {
            const auto at =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            std::printf("%lld %06lx\n", static_cast<long long>(at.count()), pixel);
            std::fflush(stdout);
            last = pixel;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    XCloseDisplay(display);
    return 0;
}
