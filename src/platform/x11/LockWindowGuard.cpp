/*
 * Keeps the lock's windows mapped, in place and stacked over other windows of an X screen, through
 * an xcb connection and a thread of its own. The thread takes events, answers the simple ones from
 * the event alone, then compares the windows' whole state with the wanted one and corrects what
 * differs. The owner hands its list to Guard, which stores it under a mutex and wakes the thread
 * through an eventfd. Below the owner's windows the thread keeps a black backdrop of its own, made
 * anew when destroyed. Reports reach the owner through a callback that runs on the guard's thread.
 */
#include "platform/LockWindowGuard.h"

#include "platform/DisplayServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace websaver {

namespace {

// xcb allocates replies with malloc, so they have to go back through free.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// A failed request gives a null reply and so an empty pointer, which the callers test for.
template <typename Reply> Owned<Reply> Own(Reply* reply) {
    return { reply, &std::free };
}

// Structure changes of the screen's windows and of the lock's own (which come no more through the screen once
// another program has moved one elsewhere), and the end of the grabs that the lock's windows hold.
constexpr uint32_t ScreenEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
constexpr uint32_t OwnWindowEvents =
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;

bool SamePlace(const xcb_get_geometry_reply_t& geometry, const WindowRectangle& place) {
    return geometry.x == place.left && geometry.y == place.top && geometry.width == place.width &&
           geometry.height == place.height;
}

// Where a window of the lock is and whether it is mapped: asked first, taken once every question is out.
struct WindowState {
    xcb_get_geometry_cookie_t geometryAsked;
    xcb_get_window_attributes_cookie_t attributesAsked;
    Owned<xcb_get_geometry_reply_t> geometry { nullptr, &std::free };
    Owned<xcb_get_window_attributes_reply_t> attributes { nullptr, &std::free };

    // Waits for the server's answers. A window that has gone leaves the pointers empty, and
    // PutInPlace then passes over it.
    void Take(xcb_connection_t* connection) {
        geometry = Own(xcb_get_geometry_reply(connection, geometryAsked, nullptr));
        attributes = Own(xcb_get_window_attributes_reply(connection, attributesAsked, nullptr));
    }
};

// Owns the connection, the eventfd and the thread. The owner's thread and the guard's both use the
// connection, which xcb allows, and both reach m_windows, which m_lock protects. The mutex is not
// recursive and PutRight runs with it held, so nothing called from there may use Guarded or
// Forget.
class XcbLockWindowGuard final : public LockWindowGuard {
public:
    XcbLockWindowGuard(xcb_connection_t* connection, xcb_window_t root, uint32_t black, int wake, Reporter reporter)
        : m_connection(connection), m_root(root), m_black(black), m_wake(wake), m_reporter(std::move(reporter)) {
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &ScreenEvents);
        xcb_flush(m_connection);
        // Started in the body rather than the initialiser list, because Run reads the other
        // members at once and they have to be ready.
        m_thread = std::thread([this] { Run(); });
    }

    ~XcbLockWindowGuard() override {
        // The order matters: the flag is set before the wake, so that the woken thread sees it,
        // and the thread is joined before the connection and the eventfd it uses are closed.
        // Without the wake it could sleep in poll for good.
        m_stopping = true;
        Wake();
        m_thread.join();
        // The backdrop goes with the connection.
        xcb_disconnect(m_connection);
        close(m_wake);
    }

    // Replaces the whole list; an empty one leaves just the backdrop guarded. The windows of one
    // parent are listed from bottom to top, since they are raised in that order and the last ends
    // uppermost. A parent of 0 stands for the screen's root window.
    void Guard(std::vector<GuardedWindow> windows) override {
        std::lock_guard guard(m_lock);
        m_windows = std::move(windows);
        for (const GuardedWindow& window : m_windows) {
            // An event mask belongs to the client that sets it, so the owner's own choice of
            // events on its windows is not disturbed.
            xcb_change_window_attributes(m_connection, window.window, XCB_CW_EVENT_MASK, &OwnWindowEvents);
            // A window put back shows black at once, rather than what lay there, until its owner draws it.
            if (window.parent == 0)
                xcb_change_window_attributes(m_connection, window.window, XCB_CW_BACK_PIXEL, &m_black);
        }
        xcb_flush(m_connection);
        // Asks for a full check, so that newly listed windows are put right without waiting for an
        // event about them.
        Wake();
    }

private:
    void Wake() {
        // The write adds to the eventfd's counter, and wakes not yet read add up. The descriptor
        // does not block: should the counter be full, the write fails, but the thread has a wake
        // pending anyway.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    }

    // Events are taken until none is left, then everything is put right at once; only then does the thread
    // wait for the server, since answering may have read further events already.
    void Run() {
        // The first pass checks without any event, which makes the backdrop before the thread
        // first waits.
        bool check = true;
        while (!m_stopping && !xcb_connection_has_error(m_connection)) {
            std::vector<std::pair<GuardReport, WindowHandle>> reports;
            const bool anyEvent = TakeEvents(check, reports);
            if (check) {
                check = false;
                // Held while the server's answers come in, so a call of Guard meanwhile waits
                // until the check is done.
                std::lock_guard guard(m_lock);
                if (PutRight())
                    reports.emplace_back(GuardReport::PutRight, 0);
            }
            // The lock is free again here, so the reporter may call Guard. It must not destroy the
            // guard, whose destructor would join the very thread it runs on.
            for (const auto& [report, window] : reports)
                m_reporter(report, window);
            if (!anyEvent && reports.empty())
                check = WaitForEvents();
        }
    }

    // True when the owner asked for a check.
    bool WaitForEvents() {
        pollfd waits[2] = { { xcb_get_file_descriptor(m_connection), POLLIN, 0 }, { m_wake, POLLIN, 0 } };
        // Traffic from the server alone gives false, because the events themselves decide in the
        // next TakeEvents whether a check is due. A poll interrupted by a signal ends the same
        // way.
        if (poll(waits, 2, -1) <= 0 || !(waits[1].revents & POLLIN))
            return false;
        // Reading sets the counter back to zero, so three wakes before this point lead to one
        // check.
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = read(m_wake, &count, sizeof count);
        return true;
    }

    bool TakeEvents(bool& check, std::vector<std::pair<GuardReport, WindowHandle>>& reports) {
        bool any = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            any = true;
            Take(*event, check, reports);
            std::free(event);
        }
        return any;
    }

    void Take(const xcb_generic_event_t& event, bool& check,
              std::vector<std::pair<GuardReport, WindowHandle>>& reports) {
        switch (event.response_type & 0x7F) {
        case XCB_FOCUS_OUT: {
            const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&>(event);
            // The end of a keyboard grab shows as a FocusOut of mode Ungrab on the window that
            // held it. It is only reported: the guard holds no grabs that it could take again.
            if (focus.mode == XCB_NOTIFY_MODE_UNGRAB && Guarded(focus.event))
                reports.emplace_back(GuardReport::GrabLost, focus.event);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
            // With the id at 0, the check that follows makes a new backdrop.
            if (window == m_backdrop)
                m_backdrop = 0;
            // A child of the root is announced twice, through the root's mask and through its own.
            // Forget is true only the first time, so one report goes out.
            if (Forget(window))
                reports.emplace_back(GuardReport::Destroyed, window);
            check = true;
            break;
        }
        case XCB_UNMAP_NOTIFY:
            MapAtOnce(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
            check = true;
            break;
        case XCB_CONFIGURE_NOTIFY:
            PlaceAtOnce(reinterpret_cast<const xcb_configure_notify_event_t&>(event));
            check = true;
            break;
        case XCB_MAP_NOTIFY: {
            const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            // The event field names the window whose mask brought the event. Only a window mapped
            // directly on the root can cover the lock's; one mapped inside a lock window needs no
            // raising.
            if (mapped.event == m_root)
                RaiseAtOnce(mapped.window);
            check = true;
            break;
        }
        case XCB_REPARENT_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
            check = true;
            break;
        default:
            // Errors of requests about windows that went meanwhile, and what else the server sends.
            break;
        }
    }

    // The commonest attacks are answered from the event alone, before the whole check, which needs the server's
    // answers first: a window of the lock unmapped is mapped again, one moved or resized is put back, and the
    // lock's windows are raised over a window that comes up on the screen.
    std::optional<GuardedWindow> Guarded(xcb_window_t window) {
        // The backdrop is not in the list, so an entry is made up for it. No lock is needed, as
        // this runs on the guard's thread.
        if (window == m_backdrop && m_backdrop != 0)
            return GuardedWindow { m_backdrop, 0, m_backdropPlace };
        std::lock_guard guard(m_lock);
        const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                        [window](const GuardedWindow& guarded) { return guarded.window == window; });
        // A copy goes out, since Guard may replace the list as soon as the lock is released.
        return found == m_windows.end() ? std::nullopt : std::optional(*found);
    }

    void MapAtOnce(xcb_window_t window) {
        if (!Guarded(window))
            return;
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
    }

    void PlaceAtOnce(const xcb_configure_notify_event_t& configured) {
        const auto guarded = Guarded(configured.window);
        // The guard's own corrections come back as ConfigureNotify too. Finding the window in
        // place ends the exchange, which would otherwise go on without end.
        if (!guarded || (configured.x == guarded->place.left && configured.y == guarded->place.top &&
                         configured.width == guarded->place.width && configured.height == guarded->place.height))
            return;
        // The values have to follow the order of the mask's bits: x, y, width, height. A negative
        // position survives the cast: -1920 becomes 4294965376, whose low 16 bits the server reads
        // as -1920 again.
        const uint32_t place[] = { static_cast<uint32_t>(guarded->place.left),
                                   static_cast<uint32_t>(guarded->place.top),
                                   static_cast<uint32_t>(guarded->place.width),
                                   static_cast<uint32_t>(guarded->place.height) };
        xcb_configure_window(
            m_connection, configured.window,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, place);
        xcb_flush(m_connection);
    }

    void RaiseAtOnce(xcb_window_t mapped) {
        // A guarded window coming up does not set off a raise, which would only repeat the order
        // the check establishes.
        if (Guarded(mapped))
            return;
        // Each raise puts its window on top, so the backdrop goes first: backdrop, A, B end with B
        // uppermost. Windows with a parent of their own are left out, as stacking counts only
        // among siblings.
        std::vector<xcb_window_t> raised { m_backdrop };
        {
            std::lock_guard guard(m_lock);
            for (const GuardedWindow& window : m_windows) {
                if (window.parent == 0)
                    raised.push_back(window.window);
            }
        }
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        for (const xcb_window_t window : raised) {
            if (window != 0)
                xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
        xcb_flush(m_connection);
    }

    bool Forget(xcb_window_t window) {
        std::lock_guard guard(m_lock);
        return std::erase_if(m_windows, [window](const GuardedWindow& guarded) { return guarded.window == window; }) >
               0;
    }

    // The backdrop and the owner's windows, parent by parent; true when anything had to be put right. Every
    // question goes to the server before the first answer is read, so that the answer to an attack costs as
    // few round trips as it can.
    bool PutRight() {
        // Called with m_lock held. The screen's size is asked anew each time, so after a change of
        // resolution, which the root announces by ConfigureNotify, the backdrop is fitted to the
        // new size.
        const xcb_get_geometry_cookie_t screenAsked = xcb_get_geometry(m_connection, m_root);
        // Made before the questions go out, so that the new window is in the tree's answer and
        // gets its size and mapping in this same pass.
        if (m_backdrop == 0)
            MakeBackdrop();
        // First in the list means lowest when the windows are raised in turn. The place is filled
        // in below, once the screen's size is known.
        std::vector<GuardedWindow> all { { m_backdrop, 0, { 0, 0, 0, 0 } } };
        all.insert(all.end(), m_windows.begin(), m_windows.end());
        std::vector<WindowHandle> parents;
        for (const GuardedWindow& window : all) {
            // One tree per parent is enough: the backdrop and two windows on the root, with a
            // third inside one of them, need two questions.
            if (std::find(parents.begin(), parents.end(), window.parent) == parents.end())
                parents.push_back(window.parent);
        }
        std::vector<xcb_query_tree_cookie_t> treesAsked;
        for (const WindowHandle parent : parents)
            treesAsked.push_back(xcb_query_tree(m_connection, parent == 0 ? m_root : parent));
        std::vector<WindowState> states;
        for (const GuardedWindow& window : all)
            states.push_back(Ask(window.window));
        const auto screen = Own(xcb_get_geometry_reply(m_connection, screenAsked, nullptr));
        if (screen)
            all.front().place = m_backdropPlace = { 0, 0, screen->width, screen->height };
        // Both answers are fetched for each window, since a reply left unfetched would stay in
        // xcb's memory.
        for (size_t i = 0; i < all.size(); ++i)
            states[i].Take(m_connection);
        bool putRight = false;
        for (size_t p = 0; p < parents.size(); ++p) {
            const auto tree = Own(xcb_query_tree_reply(m_connection, treesAsked[p], nullptr));
            std::vector<std::pair<GuardedWindow, WindowState*>> ours;
            for (size_t i = 0; i < all.size(); ++i) {
                // Without the screen's size the backdrop has no valid place, so it is left out of
                // this pass.
                if (all[i].parent == parents[p] && (i > 0 || screen))
                    ours.emplace_back(all[i], &states[i]);
            }
            // The call stands left of the ||, so that it runs even when an earlier parent already
            // needed correcting. A parent that has gone gives no tree, and its windows are passed
            // over.
            if (tree)
                putRight = PutRightAmong(parents[p] == 0 ? m_root : parents[p], *tree, ours) || putRight;
        }
        xcb_flush(m_connection);
        return putRight;
    }

    WindowState Ask(xcb_window_t window) {
        return { xcb_get_geometry(m_connection, window), xcb_get_window_attributes(m_connection, window) };
    }

    // Makes the window unmapped and 1 by 1, as X refuses a size of 0; PutInPlace then gives it the
    // screen's size and maps it.
    void MakeBackdrop() {
        m_backdrop = xcb_generate_id(m_connection);
        // In the order of the mask's bits: background, override-redirect, events.
        // Override-redirect keeps the window manager from framing or placing the backdrop.
        const uint32_t values[] = { m_black, 1, XCB_EVENT_MASK_STRUCTURE_NOTIFY };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_backdrop, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }

    // Each window back into its parent, at its place and mapped; then, if another window that shows lies
    // above the lowest of them, or they are out of order, each raised in turn from the bottom.
    bool PutRightAmong(xcb_window_t parent, xcb_query_tree_reply_t& tree,
                       const std::vector<std::pair<GuardedWindow, WindowState*>>& ours) {
        // The server lists children from bottom to top, so a higher index lies further up.
        const xcb_window_t* first = xcb_query_tree_children(&tree);
        const std::vector<xcb_window_t> children(first, first + xcb_query_tree_children_length(&tree));
        bool putRight = false;
        // The number of children serves as the mark for none found yet; previous means nothing
        // until one is found.
        size_t lowest = children.size();
        size_t previous = 0;
        bool inOrder = true;
        for (const auto& [window, state] : ours) {
            const auto at = std::find(children.begin(), children.end(), window.window);
            if (at == children.end()) {
                // Reparenting already sets the place. Marking the order as broken makes the raise
                // below certain, so the window also gets its right position among its siblings.
                xcb_reparent_window(m_connection, window.window, parent, static_cast<int16_t>(window.place.left),
                                    static_cast<int16_t>(window.place.top));
                inOrder = false;
            } else {
                const auto index = static_cast<size_t>(at - children.begin());
                // With children backdrop, X, lock, ours are at 0 and 2: in order, with 0 the
                // lowest. X then goes into the others, and if it shows, raising ours gives X,
                // backdrop, lock.
                inOrder = inOrder && (lowest == children.size() || index > previous);
                lowest = std::min(lowest, index);
                previous = index;
            }
            // Called before the || for the same reason as in PutRight: each window has to be
            // handled, not just the first one found wrong.
            putRight = PutInPlace(window, *state) || putRight;
        }
        std::vector<xcb_window_t> others;
        // What lies beneath the lowest of ours cannot cover it, so the search starts there.
        for (size_t i = lowest; i < children.size(); ++i) {
            if (std::none_of(ours.begin(), ours.end(),
                             [&](const auto& own) { return own.first.window == children[i]; }))
                others.push_back(children[i]);
        }
        // A broken order decides the matter by itself and spares the round trip of AnyShows.
        if (!inOrder || AnyShows(others)) {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            for (const auto& own : ours)
                xcb_configure_window(m_connection, own.first.window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            putRight = true;
        }
        return putRight;
    }

    // Whether any of the windows shows something that could lie over the lock.
    bool AnyShows(const std::vector<xcb_window_t>& windows) {
        std::vector<xcb_get_window_attributes_cookie_t> asked;
        for (const xcb_window_t window : windows)
            asked.push_back(xcb_get_window_attributes(m_connection, window));
        bool shows = false;
        // The loop goes on after a hit, so that no reply is left unfetched. A window that vanished
        // meanwhile gives no reply and counts as not showing.
        for (const auto& cookie : asked) {
            const auto attributes = Own(xcb_get_window_attributes_reply(m_connection, cookie, nullptr));
            shows = shows || (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                              attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT);
        }
        return shows;
    }

    bool PutInPlace(const GuardedWindow& window, const WindowState& state) {
        // No answer means that the window has gone. Nothing is corrected, and its DestroyNotify
        // takes it off the list.
        if (!state.geometry || !state.attributes)
            return false;
        bool putRight = false;
        if (!SamePlace(*state.geometry, window.place)) {
            const uint32_t place[] = { static_cast<uint32_t>(window.place.left),
                                       static_cast<uint32_t>(window.place.top),
                                       static_cast<uint32_t>(window.place.width),
                                       static_cast<uint32_t>(window.place.height) };
            xcb_configure_window(
                m_connection, window.window,
                XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, place);
            putRight = true;
        }
        // Unviewable is a different state: the window is mapped but an ancestor is not, so mapping
        // it again would change nothing.
        if (state.attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
            xcb_map_window(m_connection, window.window);
            putRight = true;
        }
        return putRight;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    uint32_t m_black;
    // An eventfd that ends the thread's wait; the destructor closes it.
    int m_wake;
    Reporter m_reporter;
    // The guard's thread alone touches the backdrop.
    xcb_window_t m_backdrop { 0 };
    // The screen's rectangle as of the last check that got an answer, by which PlaceAtOnce puts
    // the backdrop back.
    WindowRectangle m_backdropPlace { 0, 0, 0, 0 };
    // Guards m_windows.
    std::mutex m_lock;
    std::vector<GuardedWindow> m_windows;
    // Set on the owner's thread and read on the guard's, hence atomic.
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

} // namespace

// Gives null when no guard can run: in a Wayland session, without an X server that answers, or
// when the screen or the eventfd cannot be had.
std::unique_ptr<LockWindowGuard> LockWindowGuard::Start(Reporter reporter) {
    if (WaylandSession())
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect does not return null on failure but a connection in an error state, which still
    // has to be disconnected to free it.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen that the display name chose: for :0.1 the number is 1 and the loop moves
    // once. When rem reaches 0 there is no such screen, and data must not be read.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (screens.rem == 0 || wake < 0) {
        if (wake >= 0)
            close(wake);
        xcb_disconnect(connection);
        return nullptr;
    }
    // From here on the guard owns the connection and the eventfd, and its destructor closes both.
    return std::make_unique<XcbLockWindowGuard>(connection, screens.data->root, screens.data->black_pixel, wake,
                                                std::move(reporter));
}

} // namespace websaver
