/*
 * Runs the two timers of a show and decides when its form may close. Ticks go to the show's rules,
 * page ticks only while they are not held. Closing moves one way, from Running over Ending to
 * Closed: a close request is refused until End has been called, and the first one after that stops
 * both timers and lets the form tear itself down.
 */
#include "core/show/ShowSession.h"

#include <utility>

namespace websaver {

ShowSession::ShowSession(const TSaverSetting& settings, ShowState& state, ShowFormView& form,
                         BrowserFactory createBrowser, ShowMusic& music, ShowGuards& guards,
                         const TimerFactory& makeTimer, OwnShowOptions own)
    : m_form(form), m_pageTimer(makeTimer()), m_mouseTimer(makeTimer()),
      m_show(settings, state, *this, std::move(createBrowser), music, guards, std::move(own)) {
    m_pageTimer->SetInterval(Timer1IntervalMilliseconds);
    m_pageTimer->OnTimer = [this] {
        if (!m_ticksHeld)
            m_show.Timer1Timer();
    };
    m_mouseTimer->SetInterval(MouseTimerIntervalMilliseconds);
    m_mouseTimer->OnTimer = [this] { m_show.MouseTimerTimer(); };
    m_mouseTimer->SetEnabled(true);
}

CloseAnswer ShowSession::CloseRequested() {
    switch (m_closing) {
    case ShowClosing::Closed:
        return CloseAnswer::Done;
    case ShowClosing::Running:
        return CloseAnswer::Refuse;
    case ShowClosing::Ending:
        break;
    }
    m_closing = ShowClosing::Closed;
    m_pageTimer->SetEnabled(false);
    m_mouseTimer->SetEnabled(false);
    return CloseAnswer::CloseNow;
}

void ShowSession::CloseRequestedFromOutside() {
    if (m_closing == ShowClosing::Running)
        m_show.CloseRequestedFromOutside();
}

void ShowSession::End() {
    // Changes before CloseForm, because a close request that arrives while still Running is
    // refused. A call after the close leaves Closed as it is.
    if (m_closing == ShowClosing::Running)
        m_closing = ShowClosing::Ending;
    m_form.CloseForm();
}

} // namespace websaver
