#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace websaver::support {

// A second client of the X server, as any other program of the session would be.
class OtherClient {
public:
    explicit OtherClient(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
        // A pixel asked for outside the screen, as it grows, is an error to get past, not the test's end.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~OtherClient() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Connected() const { return m_display != nullptr; }

    unsigned long PixelAt(int x, int y) {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0xFFFFFFFF;
        if (image)
            XDestroyImage(image);
        return pixel;
    }

    // The colours the pixel had, sampled every few milliseconds for the time given, each once, in the order
    // first seen.
    std::vector<unsigned long> ColoursOver(int x, int y, std::chrono::milliseconds duration) {
        std::vector<unsigned long> colours;
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            const unsigned long pixel = PixelAt(x, y);
            if (std::find(colours.begin(), colours.end(), pixel) == colours.end())
                colours.push_back(pixel);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return colours;
    }

    // Waits until the pixel has the colour; the last colour seen.
    unsigned long WaitForPixel(int x, int y, unsigned long colour, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        unsigned long pixel = PixelAt(x, y);
        while (pixel != colour && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pixel = PixelAt(x, y);
        }
        return pixel;
    }

    int GrabKeyboard() {
        const int result =
            XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabKeyboard(m_display, CurrentTime);
        XSync(m_display, False);
        return result;
    }
    int GrabPointer() {
        const int result = XGrabPointer(m_display, DefaultRootWindow(m_display), False, ButtonPressMask, GrabModeAsync,
                                        GrabModeAsync, None, None, CurrentTime);
        XUngrabPointer(m_display, CurrentTime);
        XSync(m_display, False);
        return result;
    }

    // What any program may send any window: a request to close it.
    void SendCloseRequest(unsigned long window) {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

    // Holds the keyboard as another program may, until ReleaseKeyboard; the server's answer.
    int HoldKeyboard() {
        const int result =
            XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XSync(m_display, False);
        return result;
    }
    void ReleaseKeyboard() { Sync(XUngrabKeyboard(m_display, CurrentTime)); }

    // A window of this client's, of one colour, mapped or not. Menus and notifications are override-redirect
    // windows, which come above others with no window manager asked.
    unsigned long CreateWindow(int x, int y, unsigned width, unsigned height, unsigned long colour,
                               bool overrideRedirect, bool mapped) {
        XSetWindowAttributes attributes {};
        attributes.background_pixel = colour;
        attributes.override_redirect = overrideRedirect ? True : False;
        const Window window =
            XCreateWindow(m_display, DefaultRootWindow(m_display), x, y, width, height, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
        if (mapped)
            XMapRaised(m_display, window);
        XSync(m_display, False);
        return window;
    }

    // A window of this client's inside another client's window, mapped above its siblings; override-redirect,
    // so that no client that manages that window's children is asked.
    unsigned long CreateChildWindow(unsigned long parent, int x, int y, unsigned width, unsigned height,
                                    unsigned long colour) {
        XSetWindowAttributes attributes {};
        attributes.background_pixel = colour;
        attributes.override_redirect = True;
        const Window window = XCreateWindow(m_display, parent, x, y, width, height, 0, CopyFromParent, InputOutput,
                                            CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
        XMapRaised(m_display, window);
        XSync(m_display, False);
        return window;
    }
    void Raise(unsigned long window) { Sync(XMapRaised(m_display, window)); }

    // The composite overlay window, which any client may ask for and which lies above every other window.
    unsigned long OverlayWindow() {
        int event = 0;
        int error = 0;
        if (!XCompositeQueryExtension(m_display, &event, &error))
            return 0;
        const Window overlay = XCompositeGetOverlayWindow(m_display, DefaultRootWindow(m_display));
        XSync(m_display, False);
        return overlay;
    }
    std::vector<unsigned long> ChildrenOf(unsigned long window) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<unsigned long> found;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count))
            found.assign(children, children + count);
        if (children)
            XFree(children);
        return found;
    }
    std::string NameOf(unsigned long window) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(m_display, window, &name) && name)
            text = name;
        if (name)
            XFree(name);
        return text;
    }
    // The attack on a lock that holds its grabs on a window of its own: that window unmapped, and the keyboard and
    // pointer asked for in the same batch of requests, before the lock can answer. True when either grab was had.
    bool UnmapAndGrab(unsigned long window) {
        XUnmapWindow(m_display, window);
        const int keyboard =
            XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        const int pointer = XGrabPointer(m_display, DefaultRootWindow(m_display), False, ButtonPressMask, GrabModeAsync,
                                         GrabModeAsync, None, None, CurrentTime);
        XUngrabKeyboard(m_display, CurrentTime);
        XUngrabPointer(m_display, CurrentTime);
        XSync(m_display, False);
        return keyboard == GrabSuccess || pointer == GrabSuccess;
    }

    // What another program can do to any window of the screen.
    void Reparent(unsigned long window, unsigned long parent) {
        Sync(XReparentWindow(m_display, window, parent, 0, 0));
    }
    void Destroy(unsigned long window) { Sync(XDestroyWindow(m_display, window)); }
    void Unmap(unsigned long window) { Sync(XUnmapWindow(m_display, window)); }
    void Move(unsigned long window, int x, int y) { Sync(XMoveWindow(m_display, window, x, y)); }
    void Resize(unsigned long window, unsigned width, unsigned height) {
        Sync(XResizeWindow(m_display, window, width, height));
    }
    void Lower(unsigned long window) { Sync(XLowerWindow(m_display, window)); }
    bool Viewable(unsigned long window) {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }

    struct Rectangle {
        int left { 0 };
        int top { 0 };
        int width { 0 };
        int height { 0 };
    };
    // Where the window lies on the screen.
    Rectangle WindowRectangleOf(unsigned long window) {
        XWindowAttributes attributes {};
        Window child = 0;
        Rectangle place;
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return place;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &place.left, &place.top, &child);
        place.width = attributes.width;
        place.height = attributes.height;
        return place;
    }

    // The colours of the screen's pixels in the rectangle, row by row; empty where it cannot be read.
    std::vector<unsigned long> PixelsOf(const Rectangle& area) {
        std::vector<unsigned long> pixels;
        XImage* image =
            XGetImage(m_display, DefaultRootWindow(m_display), area.left, area.top, static_cast<unsigned>(area.width),
                      static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x)
                pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return pixels;
    }

    int WindowHeight(unsigned long window) {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(m_display, window, &attributes) ? attributes.height : 0;
    }

    // The windows that show on the screen, directly on its root.
    std::vector<unsigned long> ViewableTopLevelWindows() {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<unsigned long> viewable;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return viewable;
        for (unsigned int i = 0; i < count; ++i) {
            if (Viewable(children[i]))
                viewable.push_back(children[i]);
        }
        if (children)
            XFree(children);
        return viewable;
    }

    // The screen's size now, which monitors plugged in may have changed since this client connected.
    int ScreenWidth() { return WindowRectangleOf(DefaultRootWindow(m_display)).width; }
    int ScreenHeight() { return WindowRectangleOf(DefaultRootWindow(m_display)).height; }

private:
    void Sync(int) { XSync(m_display, False); }

    Display* m_display;
};

} // namespace websaver::support
