#include "locker/LockScreen.h"

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
// xcb's header of the keyboard extension names a member "explicit", a keyword of C++.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace websaver {

namespace {

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> Own(Reply* reply) {
    return { reply, &std::free };
}

constexpr uint32_t Black = 0x000000;
constexpr uint32_t Panel = 0x303040;
constexpr uint32_t PanelText = 0xFFFFFF;
constexpr uint32_t Field = 0xFFFFFF;
constexpr int PromptWidth = 400;
constexpr int PromptHeight = 100;
// The prompt grows by a line when it says that the password was wrong.
constexpr int WrongLineHeight = 20;
constexpr int MaxBullets = 28;

constexpr std::string_view AskText = "Enter your password to end the screensaver:";
constexpr std::string_view WrongText = "The password was wrong.";

struct Rectangle {
    int16_t x { 0 };
    int16_t y { 0 };
    uint16_t width { 0 };
    uint16_t height { 0 };
};

// A window that a saver draws into, where it lies, and the process of the saver that draws there.
struct SaverWindow {
    xcb_window_t window { 0 };
    Rectangle place;
    int64_t process { 0 };
};

class XcbLockScreen final : public LockScreen {
public:
    XcbLockScreen(xcb_connection_t* connection, int screenNumber, LockLayout layout)
        : m_connection(connection), m_layout(layout) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        m_screen = screens.data;
        m_root = m_screen->root;
        m_whole = { 0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels };
        m_parent = OverlayWindow();
        const xcb_query_extension_reply_t* resources = xcb_get_extension_data(m_connection, &xcb_res_id);
        m_resources = resources && resources->present;
        ReadKeyboardMap();
        ReadComposeTable();
        MakeWindows();
        MakeBlankCursor();
        MakeDrawing();
    }
    ~XcbLockScreen() override {
        xkb_compose_state_unref(m_compose);
        xkb_compose_table_unref(m_composeTable);
        xkb_state_unref(m_keyboard);
        xkb_keymap_unref(m_keymap);
        xkb_context_unref(m_keyboardContext);
        xcb_disconnect(m_connection);
    }

    int Descriptor() const override { return xcb_get_file_descriptor(m_connection); }
    bool Connected() const override { return xcb_connection_has_error(m_connection) == 0; }
    std::vector<uint32_t> SaverWindows() const override {
        std::vector<uint32_t> windows;
        for (const SaverWindow& saver : m_savers)
            windows.push_back(saver.window);
        return windows;
    }
    void SetSaverProcess(size_t screen, int64_t process) override {
        if (screen < m_savers.size())
            m_savers[screen].process = process;
    }

    bool HoldInput() override {
        const auto keyboard =
            xcb_grab_keyboard(m_connection, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        const auto pointer = xcb_grab_pointer(m_connection, 0, m_root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC, XCB_NONE, m_blankCursor, XCB_CURRENT_TIME);
        auto keyboardReply = Own(xcb_grab_keyboard_reply(m_connection, keyboard, nullptr));
        auto pointerReply = Own(xcb_grab_pointer_reply(m_connection, pointer, nullptr));
        return keyboardReply && keyboardReply->status == XCB_GRAB_STATUS_SUCCESS && pointerReply &&
               pointerReply->status == XCB_GRAB_STATUS_SUCCESS;
    }

    LockEvents TakeEvents() override {
        LockEvents taken;
        bool raise = false;
        bool putBack = false;
        bool remake = false;
        for (auto event = NextEvent(); event; event = NextEvent()) {
            if (m_keyboardEvent != 0 && (event->response_type & 0x7F) == m_keyboardEvent) {
                ReadKeyboardMap();
                continue;
            }
            switch (event->response_type & 0x7F) {
            case XCB_KEY_PRESS:
                taken.inputs.push_back(InputOfKey(*reinterpret_cast<xcb_key_press_event_t*>(event.get())));
                break;
            case XCB_BUTTON_PRESS:
                taken.inputs.push_back({});
                break;
            case XCB_MAPPING_NOTIFY:
                // Another layout, or a key given another character (as xdotool does to type one that the
                // layout lacks): the next key is read with the new map.
                ReadKeyboardMap();
                break;
            case XCB_EXPOSE:
                if (reinterpret_cast<xcb_expose_event_t*>(event.get())->window == m_prompt)
                    DrawPrompt();
                break;
            case XCB_CREATE_NOTIFY: {
                const auto& created = *reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                RemoveIfForeignChild(created.parent, created.window);
                break;
            }
            case XCB_REPARENT_NOTIFY: {
                const auto& moved = *reinterpret_cast<xcb_reparent_notify_event_t*>(event.get());
                RemoveIfForeignChild(moved.parent, moved.window);
                if (Ours(moved.window) && moved.parent != ParentOf(moved.window)) {
                    xcb_reparent_window(m_connection, moved.window, ParentOf(moved.window), 0, 0);
                    putBack = true;
                }
                raise = true;
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                const xcb_window_t window = reinterpret_cast<xcb_unmap_notify_event_t*>(event.get())->window;
                putBack = putBack || window == m_cover || SaverNamed(window) || (window == m_prompt && m_promptShown);
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto& changed = *reinterpret_cast<xcb_configure_notify_event_t*>(event.get());
                if (changed.window == m_root) {
                    // A screen that grew or shrank with its monitors: the lock is made anew at its size.
                    remake = remake || changed.width != m_whole.width || changed.height != m_whole.height;
                    m_whole = { 0, 0, changed.width, changed.height };
                } else if (Ours(changed.window))
                    putBack = putBack || (changed.window != m_prompt && !AtItsPlace(changed));
                else
                    raise = true;
                break;
            }
            case XCB_DESTROY_NOTIFY:
                remake = remake || Ours(reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window);
                break;
            case XCB_MAP_NOTIFY:
                raise = raise || !Ours(reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window);
                break;
            case XCB_CIRCULATE_NOTIFY:
                raise = true;
                break;
            default:
                break;
            }
        }
        if (remake) {
            // Another client destroyed a window of the lock, or the screen changed its size: the lock makes all of
            // its windows anew (the cover takes the others with it), and the savers start again in theirs.
            xcb_destroy_window(m_connection, m_cover);
            MakeWindows();
            taken.saverWindowMade = true;
            if (m_promptShown)
                ShowPrompt(m_characters, m_state);
        } else if (putBack) {
            PutWindowsBack();
        } else if (raise) {
            const uint32_t above[] = { XCB_STACK_MODE_ABOVE };
            xcb_configure_window(m_connection, m_cover, XCB_CONFIG_WINDOW_STACK_MODE, above);
        }
        xcb_flush(m_connection);
        return taken;
    }

    bool EventsQueued() override {
        if (!m_queued)
            m_queued.reset(xcb_poll_for_queued_event(m_connection));
        return m_queued != nullptr;
    }

    void ShowPrompt(uint32_t characters, PromptState state) override {
        m_characters = characters;
        m_state = state;
        if (state == PromptState::Wrong)
            m_saysWrong = true;
        m_promptShown = true;
        PlacePrompt();
        xcb_map_window(m_connection, m_prompt);
        DrawPrompt();
        xcb_flush(m_connection);
    }

    void HidePrompt() override {
        m_promptShown = false;
        xcb_unmap_window(m_connection, m_prompt);
        xcb_flush(m_connection);
    }

    bool PromptShown() const override { return m_promptShown; }

private:
    // The event kept back by EventsQueued first, then the queue's, then the connection's.
    Owned<xcb_generic_event_t> NextEvent() {
        if (m_queued)
            return std::move(m_queued);
        return Own(xcb_poll_for_event(m_connection));
    }

    xcb_window_t OverlayWindow() {
        const xcb_query_extension_reply_t* composite = xcb_get_extension_data(m_connection, &xcb_composite_id);
        if (!composite || !composite->present)
            return m_root;
        auto version = Own(
            xcb_composite_query_version_reply(m_connection, xcb_composite_query_version(m_connection, 0, 3), nullptr));
        if (!version || (version->major_version == 0 && version->minor_version < 3))
            return m_root;
        auto overlay = Own(xcb_composite_get_overlay_window_reply(
            m_connection, xcb_composite_get_overlay_window(m_connection, m_root), nullptr));
        if (!overlay)
            return m_root;
        m_overlay = true;
        return overlay->overlay_win;
    }

    // The keyboard's map as the server has it, so that a key gives the character that it types in the user's
    // layout, with Shift, AltGr and the layout's group.
    void ReadKeyboardMap() {
        xkb_state_unref(std::exchange(m_keyboard, nullptr));
        xkb_keymap_unref(std::exchange(m_keymap, nullptr));
        if (!m_keyboardContext ||
            !xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &m_keyboardEvent,
                                         nullptr))
            return;
        const int32_t device = xkb_x11_get_core_keyboard_device_id(m_connection);
        if (device < 0)
            return;
        // The server tells a client of the keyboard extension of a new map by the extension's events only.
        constexpr uint16_t changes = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        xcb_xkb_select_events(m_connection, static_cast<xcb_xkb_device_spec_t>(device), changes, 0, changes, 0xFF, 0xFF,
                              nullptr);
        m_keymap = xkb_x11_keymap_new_from_device(m_keyboardContext, m_connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (m_keymap)
            m_keyboard = xkb_x11_state_new_from_device(m_keymap, m_connection, device);
    }

    // The dead keys and compose sequences of the user's locale, or of an English UTF-8 one where the locale is
    // C: the sequences are the same for most languages.
    void ReadComposeTable() {
        if (!m_keyboardContext)
            return;
        std::string locale;
        for (const char* variable : { "LC_ALL", "LC_CTYPE", "LANG" }) {
            if (const char* value = std::getenv(variable); value && *value) {
                locale = value;
                break;
            }
        }
        if (locale.empty() || locale == "C" || locale == "POSIX")
            locale = "en_US.UTF-8";
        m_composeTable =
            xkb_compose_table_new_from_locale(m_keyboardContext, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (m_composeTable)
            m_compose = xkb_compose_state_new(m_composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }

    void MakeWindows() {
        m_cover = xcb_generate_id(m_connection);
        const uint32_t coverValues[] = { Black, 1,
                                         XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_cover, m_parent, 0, 0, m_whole.width, m_whole.height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, coverValues);
        SetName(m_cover, "websaver lock");
        const std::vector<Rectangle> places = SaverPlaces();
        m_savers.clear();
        for (const Rectangle& place : places) {
            SaverWindow saver { xcb_generate_id(m_connection), place, 0 };
            const uint32_t saverValues[] = { Black,
                                             XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY };
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, saver.window, m_cover, place.x, place.y, place.width,
                              place.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                              XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, saverValues);
            SetName(saver.window, "websaver saver");
            m_savers.push_back(saver);
        }
        m_prompt = xcb_generate_id(m_connection);
        const uint32_t promptValues[] = { Panel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                                     XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_prompt, m_cover, 0, 0, PromptWidth, PromptHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          promptValues);
        SetName(m_prompt, "Password");
        // Other clients' windows: mapped or raised above the lock, or made inside it.
        const uint32_t rootEvents[] = { XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY };
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, rootEvents);
        if (m_overlay) {
            const uint32_t overlayEvents[] = { XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY };
            xcb_change_window_attributes(m_connection, m_parent, XCB_CW_EVENT_MASK, overlayEvents);
        }
        // The savers' windows are mapped with the others' places; the prompt waits for a key.
        PutWindowsBack();
        xcb_flush(m_connection);
    }

    void SetName(xcb_window_t window, std::string_view name) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(name.size()), name.data());
    }

    void MakeBlankCursor() {
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, 1, pixmap, m_root, 1, 1);
        m_blankCursor = xcb_generate_id(m_connection);
        xcb_create_cursor(m_connection, m_blankCursor, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
        xcb_free_pixmap(m_connection, pixmap);
    }

    void MakeDrawing() {
        const xcb_font_t font = xcb_generate_id(m_connection);
        constexpr std::string_view fontName = "fixed";
        const bool haveFont = !Own(xcb_request_check(
            m_connection, xcb_open_font_checked(m_connection, font, fontName.size(), fontName.data())));
        m_text = xcb_generate_id(m_connection);
        const uint32_t textValues[] = { PanelText, Panel, font };
        xcb_create_gc(m_connection, m_text, m_prompt,
                      XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | (haveFont ? XCB_GC_FONT : 0), textValues);
        m_field = xcb_generate_id(m_connection);
        const uint32_t fieldValues[] = { Field };
        xcb_create_gc(m_connection, m_field, m_prompt, XCB_GC_FOREGROUND, fieldValues);
        m_blackOverAll = xcb_generate_id(m_connection);
        const uint32_t overAllValues[] = { Black, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS };
        xcb_create_gc(m_connection, m_blackOverAll, m_root, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE, overAllValues);
        m_bullet = xcb_generate_id(m_connection);
        const uint32_t bulletValues[] = { Black };
        xcb_create_gc(m_connection, m_bullet, m_prompt, XCB_GC_FOREGROUND, bulletValues);
    }

    // The monitors within the screen, the primary one first; none where the server lists none.
    std::vector<Rectangle> Monitors() {
        std::vector<Rectangle> monitors;
        auto reply =
            Own(xcb_randr_get_monitors_reply(m_connection, xcb_randr_get_monitors(m_connection, m_root, 1), nullptr));
        if (!reply)
            return monitors;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const Rectangle monitor { it.data->x, it.data->y, it.data->width, it.data->height };
            // A monitor that another client declares outside the screen places nothing.
            if (monitor.width == 0 || monitor.height == 0 || monitor.x < 0 || monitor.y < 0 ||
                monitor.x + monitor.width > m_whole.width || monitor.y + monitor.height > m_whole.height)
                continue;
            monitors.insert(it.data->primary ? monitors.begin() : monitors.end(), monitor);
        }
        return monitors;
    }

    // The primary monitor, where the prompt shows.
    Rectangle PrimaryMonitor() {
        const std::vector<Rectangle> monitors = Monitors();
        return monitors.empty() ? m_whole : monitors.front();
    }

    int PromptHeightNow() const { return PromptHeight + (m_saysWrong ? WrongLineHeight : 0); }

    void PlacePrompt() {
        const Rectangle monitor = PrimaryMonitor();
        const uint32_t place[] = { static_cast<uint32_t>(monitor.x + (monitor.width - PromptWidth) / 2),
                                   static_cast<uint32_t>(monitor.y + (monitor.height - PromptHeightNow()) / 2),
                                   static_cast<uint32_t>(PromptWidth), static_cast<uint32_t>(PromptHeightNow()),
                                   XCB_STACK_MODE_ABOVE };
        xcb_configure_window(m_connection, m_prompt,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                             place);
    }

    void DrawPrompt() {
        if (!m_promptShown)
            return;
        xcb_clear_area(m_connection, 0, m_prompt, 0, 0, 0, 0);
        int y = 28;
        if (m_saysWrong) {
            xcb_image_text_8(m_connection, static_cast<uint8_t>(WrongText.size()), m_prompt, m_text, 16,
                             static_cast<int16_t>(y), WrongText.data());
            y += WrongLineHeight;
        }
        xcb_image_text_8(m_connection, static_cast<uint8_t>(AskText.size()), m_prompt, m_text, 16,
                         static_cast<int16_t>(y), AskText.data());
        const xcb_rectangle_t field { 16, static_cast<int16_t>(y + 16), PromptWidth - 32, 28 };
        xcb_poly_fill_rectangle(m_connection, m_prompt, m_field, 1, &field);
        // While the password is checked the field shows no characters.
        const uint32_t bullets = m_state == PromptState::Checking ? 0 : std::min<uint32_t>(m_characters, MaxBullets);
        for (uint32_t i = 0; i < bullets; ++i) {
            const xcb_rectangle_t bullet { static_cast<int16_t>(24 + i * 12), static_cast<int16_t>(field.y + 10), 8,
                                           8 };
            xcb_poly_fill_rectangle(m_connection, m_prompt, m_bullet, 1, &bullet);
        }
    }

    LockInput InputOfKey(const xcb_key_press_event_t& key) {
        if (!m_keyboard)
            return {};
        // The modifiers and the group as the key event carries them.
        xkb_state_update_mask(m_keyboard, key.state & 0xFF, 0, 0, 0, 0, (key.state >> 13) & 3);
        const xkb_keysym_t keysym = xkb_state_key_get_one_sym(m_keyboard, key.detail);
        // A dead key, and what it makes with the next: "´" then "e" types "é".
        if (m_compose && xkb_compose_state_feed(m_compose, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
            switch (xkb_compose_state_get_status(m_compose)) {
            case XKB_COMPOSE_COMPOSING:
                return {};
            case XKB_COMPOSE_COMPOSED: {
                const uint32_t composed = xkb_keysym_to_utf32(xkb_compose_state_get_one_sym(m_compose));
                xkb_compose_state_reset(m_compose);
                return composed >= 0x20 ? LockInput { PromptKey::Character, composed } : LockInput {};
            }
            case XKB_COMPOSE_CANCELLED:
                xkb_compose_state_reset(m_compose);
                return {};
            case XKB_COMPOSE_NOTHING:
                break;
            }
        }
        switch (keysym) {
        case XKB_KEY_Return:
        case XKB_KEY_KP_Enter:
            return LockInput { PromptKey::Submit, 0 };
        case XKB_KEY_BackSpace:
            return LockInput { PromptKey::Erase, 0 };
        case XKB_KEY_Escape:
            return LockInput { PromptKey::Cancel, 0 };
        default:
            break;
        }
        // A modifier or a function key wakes the prompt and types nothing.
        const uint32_t character = xkb_state_key_get_utf32(m_keyboard, key.detail);
        return character >= 0x20 && character != 0x7F ? LockInput { PromptKey::Character, character } : LockInput {};
    }

    bool AtItsPlace(const xcb_configure_notify_event_t& changed) const {
        const SaverWindow* saver = SaverNamed(changed.window);
        const Rectangle place = saver ? saver->place : m_whole;
        return changed.x == place.x && changed.y == place.y && changed.width == place.width &&
               changed.height == place.height;
    }

    xcb_window_t ParentOf(xcb_window_t window) const { return window == m_cover ? m_parent : m_cover; }

    bool Ours(xcb_window_t window) const { return window == m_cover || window == m_prompt || SaverNamed(window); }

    SaverWindow* SaverNamed(xcb_window_t window) {
        const auto found = std::ranges::find(m_savers, window, &SaverWindow::window);
        return found == m_savers.end() ? nullptr : &*found;
    }
    const SaverWindow* SaverNamed(xcb_window_t window) const {
        return const_cast<XcbLockScreen*>(this)->SaverNamed(window);
    }

    // Where the saver's windows lie: over the whole screen, on the primary monitor, or on each monitor with the
    // primary first.
    std::vector<Rectangle> SaverPlaces() {
        if (m_layout == LockLayout::Whole)
            return { m_whole };
        std::vector<Rectangle> monitors = Monitors();
        if (monitors.empty())
            return { m_whole };
        if (m_layout == LockLayout::Primary)
            monitors.resize(1);
        return monitors;
    }

    // A window that another client makes inside the lock, or moves into it, is destroyed: nothing but the
    // lock's own windows and the saver's may lie over the pages.
    // Inside the saver's window only the saver's process, whose client the server names, makes windows. A window
    // of another client's is destroyed, and its place painted black at once, before the saver has drawn there
    // again.
    void RemoveIfForeignChild(xcb_window_t parent, xcb_window_t window) {
        const SaverWindow* saver = SaverNamed(parent);
        // Without X-Resource the server cannot say whose a window is: the saver's windows then go unchecked.
        const bool foreign = ((parent == m_cover || parent == m_prompt) && !Ours(window)) ||
                             (saver && m_resources && ProcessOf(window) != saver->process);
        if (!foreign)
            return;
        auto geometry = Own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        xcb_destroy_window(m_connection, window);
        if (geometry && parent != m_prompt) {
            const xcb_rectangle_t place { geometry->x, geometry->y, geometry->width, geometry->height };
            xcb_poly_fill_rectangle(m_connection, parent, m_blackOverAll, 1, &place);
        }
    }

    // The process of the client that made the window, as the server knows it; 0 where it does not (a client
    // from another machine).
    int64_t ProcessOf(xcb_window_t window) {
        // The X-Resource extension's own names: which client's id, and which of its ids.
        const xcb_res_client_id_spec_t asked { window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
        auto reply = Own(
            xcb_res_query_client_ids_reply(m_connection, xcb_res_query_client_ids(m_connection, 1, &asked), nullptr));
        if (!reply)
            return 0;
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem; xcb_res_client_id_value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                xcb_res_client_id_value_value_length(it.data) >= 1)
                return *xcb_res_client_id_value_value(it.data);
        }
        return 0;
    }

    // Every window of the lock back at its place, mapped and above its siblings, the prompt over the saver's
    // window. Asking first what changed would take a round trip per window: setting
    // everything again costs the server less than the lock a moment's gap.
    void PutWindowsBack() {
        const uint32_t whole[] = { 0, 0, m_whole.width, m_whole.height, XCB_STACK_MODE_ABOVE };
        const uint16_t placeMask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                   XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE;
        xcb_configure_window(m_connection, m_cover, placeMask, whole);
        for (const SaverWindow& saver : m_savers) {
            const uint32_t saverPlace[] = { static_cast<uint32_t>(saver.place.x), static_cast<uint32_t>(saver.place.y),
                                            saver.place.width, saver.place.height, XCB_STACK_MODE_BELOW };
            xcb_configure_window(m_connection, saver.window, placeMask, saverPlace);
            xcb_map_window(m_connection, saver.window);
        }
        xcb_map_window(m_connection, m_cover);
        if (m_promptShown) {
            PlacePrompt();
            xcb_map_window(m_connection, m_prompt);
        }
    }

    xcb_connection_t* m_connection;
    LockLayout m_layout;
    Owned<xcb_generic_event_t> m_queued { nullptr, &std::free };
    xcb_screen_t* m_screen { nullptr };
    xcb_window_t m_root { 0 };
    xcb_window_t m_parent { 0 };
    bool m_overlay { false };
    // Whether the server says which process made a window (X-Resource).
    bool m_resources { false };
    Rectangle m_whole;
    xcb_window_t m_cover { 0 };
    std::vector<SaverWindow> m_savers;
    xcb_window_t m_prompt { 0 };
    xcb_cursor_t m_blankCursor { 0 };
    xcb_gcontext_t m_text { 0 };
    xcb_gcontext_t m_field { 0 };
    xcb_gcontext_t m_bullet { 0 };
    xcb_gcontext_t m_blackOverAll { 0 };
    xkb_context* m_keyboardContext { xkb_context_new(XKB_CONTEXT_NO_FLAGS) };
    xkb_keymap* m_keymap { nullptr };
    xkb_state* m_keyboard { nullptr };
    xkb_compose_table* m_composeTable { nullptr };
    xkb_compose_state* m_compose { nullptr };
    // The code of the keyboard extension's events; 0 without the extension.
    uint8_t m_keyboardEvent { 0 };
    bool m_promptShown { false };
    bool m_saysWrong { false };
    uint32_t m_characters { 0 };
    PromptState m_state { PromptState::Asking };
};

} // namespace

std::unique_ptr<LockScreen> LockScreen::Open(LockLayout layout, std::string& whyNot) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        whyNot = "the X display cannot be reached";
        return nullptr;
    }
    // No child may speak to the server as the locker.
    const int descriptor = xcb_get_file_descriptor(connection);
    fcntl(descriptor, F_SETFD, fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
    return std::make_unique<XcbLockScreen>(connection, screenNumber, layout);
}

} // namespace websaver
