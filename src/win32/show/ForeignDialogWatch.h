#pragma once

#include <windows.h>

#include <functional>
#include <set>

namespace websaver {

// Reports each dialog box that is about to come up on the show's thread and is not the show's own (the
// browser's script, security and error boxes), before it is activated, so that the show closes it unseen.
// One watch per thread.
class ForeignDialogWatch {
public:
    explicit ForeignDialogWatch(std::function<void(HWND dialog)> onDialog);
    ~ForeignDialogWatch();
    ForeignDialogWatch(const ForeignDialogWatch&) = delete;
    ForeignDialogWatch& operator=(const ForeignDialogWatch&) = delete;

    // While one of these lives, the dialogs that come up are the show's own and are let through.
    class OwnDialogs {
    public:
        explicit OwnDialogs(ForeignDialogWatch& watch) : m_watch(watch) { ++m_watch.m_ownDialogs; }
        ~OwnDialogs() { --m_watch.m_ownDialogs; }
        OwnDialogs(const OwnDialogs&) = delete;
        OwnDialogs& operator=(const OwnDialogs&) = delete;

    private:
        ForeignDialogWatch& m_watch;
    };

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);

    std::function<void(HWND)> m_onDialog;
    HHOOK m_hook { nullptr };
    int m_ownDialogs { 0 };
    // The system asks again to activate a box that was refused; each is reported once.
    std::set<HWND> m_reported;
};

} // namespace websaver
