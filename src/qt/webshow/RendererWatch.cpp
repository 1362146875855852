/*
 * Finds renderers that have stopped answering and kills them. One timer walks the watched pages,
 * each with at most one question open, which Answered closes. When a page's count runs out, the
 * pages on its process are marked before the kill, and TakeEnded hands each mark out once.
 */
#include "qt/webshow/RendererWatch.h"

#include <QWebEnginePage>
#include <utility>

#include "platform/ProcessControl.h"

namespace websaver {

namespace {

constexpr int WatchMilliseconds = 1000;
constexpr int PatienceSeconds = 3;

} // namespace

RendererWatch::RendererWatch() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        for (Watched& watched : m_pages)
            Look(watched);
    });
    m_timer.start(WatchMilliseconds);
}

void RendererWatch::Watch(QWebEnginePage* page) {
    m_pages.push_back({ page });
}

RendererWatch::Watched* RendererWatch::Find(const QWebEnginePage* page) {
    for (Watched& watched : m_pages) {
        if (watched.page == page)
            return &watched;
    }
    return nullptr;
}

void RendererWatch::Answered(const QWebEnginePage* page) {
    if (Watched* watched = Find(page)) {
        watched->unansweredSeconds = 0;
        watched->questionOpen = false;
    }
}

bool RendererWatch::TakeEnded(const QWebEnginePage* page) {
    Watched* watched = Find(page);
    // Reading clears the mark, so a later crash is not put down to the watch.
    return watched && std::exchange(watched->ended, false);
}

// The page's text comes from the renderer itself, whether the page's scripts are allowed or not. Pages may
// share a renderer: each of them hears that the watch ended it.
void RendererWatch::Look(Watched& watched) {
    if (watched.page->renderProcessPid() <= 0) {
        Answered(watched.page);
        return;
    }
    if (!watched.questionOpen) {
        watched.questionOpen = true;
        QWebEnginePage* page = watched.page;
        // The answer looks the page up again, since a pointer to its entry would not outlive
        // growth of m_pages.
        page->toPlainText([this, page](const QString&) { Answered(page); });
        return;
    }
    // Asked at tick 1, a silent page counts 1, 2 and 3 at ticks 2 to 4, and is ended at tick 4.
    if (++watched.unansweredSeconds < PatienceSeconds)
        return;
    Answered(watched.page);
    const qint64 renderer = watched.page->renderProcessPid();
    for (Watched& other : m_pages) {
        if (other.page->renderProcessPid() == renderer)
            other.ended = true;
    }
    KillProcess(renderer);
}

} // namespace websaver
