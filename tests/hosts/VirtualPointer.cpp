// A pointer of the tests' own in a wlroots compositor, through its virtual pointer protocol: moves it by the
// steps given ("VirtualPointer 20 20 5": five moves of 20 by 20 pixels, a tenth of a second apart). A
// headless compositor has no pointer of its own, so none reaches its clients without one.
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "virtual-pointer-client.h"

namespace {

zwlr_virtual_pointer_manager_v1* Manager = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        Manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void GlobalGone(void*, wl_registry*, uint32_t) {}

const wl_registry_listener Listener { Global, GlobalGone };

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: VirtualPointer DX DY COUNT\n", stderr);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("VirtualPointer: no Wayland display\n", stderr);
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &Listener, nullptr);
    wl_display_roundtrip(display);
    if (!Manager) {
        std::fputs("VirtualPointer: the compositor has no virtual pointers\n", stderr);
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(Manager, nullptr);
    wl_display_roundtrip(display);
    // The seat offers the pointer to its clients a moment after it came.
    usleep(300000);
    const int count = std::atoi(argv[3]);
    for (int step = 0; step < count; ++step) {
        zwlr_virtual_pointer_v1_motion(pointer, 0, wl_fixed_from_int(std::atoi(argv[1])),
                                       wl_fixed_from_int(std::atoi(argv[2])));
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        usleep(100000);
    }
    wl_display_disconnect(display);
    return 0;
}
