#pragma once

#include <QTimer>
#include <QWidget>

#include "core/settings/SaverSetting.h"
#include "platform/WindowHandle.h"

class QLabel;

namespace websaver {

// The preview: black, the saver's name in white and a small branding line. Inside the host's window
// when one is given, as a window of its own otherwise. It shows no pages, plays nothing, writes nothing.
class TOtherPreviewForm final : public QWidget {
public:
    TOtherPreviewForm(WindowHandle previewParent, const TSaverSetting& settings, const std::string& programPath);

    QLabel* Label1;
    QLabel* Label2;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void Label2Click();

    WindowHandle m_previewParent;
    const TSaverSetting& m_settings;
    std::string m_programPath;
    QTimer m_parentWatch;
};

} // namespace websaver
