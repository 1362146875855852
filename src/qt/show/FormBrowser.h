#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/show/ShowBrowser.h"

class QWidget;

namespace websaver {

// The show form's browser: what the show asks of a browser, and the widget that fills the form's page area.
class FormBrowser : public ShowBrowser {
public:
    virtual QWidget* View() const = 0;
};

// Makes the browser of a screen (0 for the primary one) as a child of the show's window on that screen,
// reporting to the show. profileFolder keeps the saver's sign-ins; empty, the browser forgets everything at the
// end.
using FormBrowserFactory = std::function<std::unique_ptr<FormBrowser>(
    QWidget* window, size_t screen, BrowserEvents events, const std::string& profileFolder)>;

} // namespace websaver
