#pragma once

#include <QTimer>
#include <vector>

class QWebEnginePage;

namespace websaver {

// A page that hangs its renderer (an endless loop, endless dialogs, a loop as it is left) would hold the show
// on it for good: the watch asks each page's renderer for the page's text every second, and ends one that
// has not answered for a few seconds, which the show then hears of as the page's renderer gone.
class RendererWatch {
public:
    RendererWatch();

    void Watch(QWebEnginePage* page);
    // A question asked just before a navigation may go unanswered with the page it was asked of: any page
    // change starts the count again.
    void Answered(const QWebEnginePage* page);
    // Whether the watch ended the page's renderer since this was last asked.
    bool TakeEnded(const QWebEnginePage* page);

private:
    struct Watched {
        QWebEnginePage* page;
        bool questionOpen { false };
        int unansweredSeconds { 0 };
        bool ended { false };
    };

    void Look(Watched& watched);
    Watched* Find(const QWebEnginePage* page);

    std::vector<Watched> m_pages;
    QTimer m_timer;
};

} // namespace websaver
