/*
 * Shows the saver's small preview, either inside a window of another program or as a window of its
 * own. The constructor sets up both labels from the layout's rows, then FormCreate puts the widget
 * into the host's window if a handle was given. Each show fills in the saver's name and decides
 * whether the branding is seen. While embedded, a timer looks for the host and ends the program
 * once it has gone.
 */
#include "qt/forms/OtherPreviewFormP.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

#include "core/forms/ConfigDialogRules.h"
#include "core/forms/PreviewLayout.h"
#include "core/settings/SaverPaths.h"
#include "platform/ForeignWindow.h"
#include "qt/forms/FormColours.h"
#include "qt/forms/FormFonts.h"
#include "qt/toolkit/QtText.h"

namespace websaver {

namespace {

constexpr int ParentWatchMilliseconds = 250;

QFont PreviewFont(bool bold) {
    return SansSerifFont(PreviewFontSize, bold);
}

void Colour(QWidget* widget, RgbColour text) {
    // The palette is changed as a copy, so the other roles stay. The Window colour is painted only
    // where the widget fills its background, which the form turns on for itself.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(text));
    palette.setColor(QPalette::Window, ToQColor(PreviewBackgroundColour));
    widget->setPalette(palette);
}

void PlaceLabel(QLabel* label, const PreviewLabelRow& row) {
    label->setObjectName(row.name);
    label->setGeometry(row.left, row.top, row.width, row.height);
    label->setFont(PreviewFont(row.bold));
    Colour(label, row.colour);
}

} // namespace

// The settings are kept by reference and read again at each show, so they must outlive the form.
TOtherPreviewForm::TOtherPreviewForm(WindowHandle previewParent, const TSaverSetting& settings,
                                     const std::string& programPath)
    : Label1(new QLabel(this)), Label2(new QLabel(this)), m_previewParent(previewParent), m_settings(settings),
      m_programPath(programPath) {
    setObjectName("OtherPreviewForm");
    setWindowTitle("OtherPreviewForm");
    setFont(PreviewFont(false));
    Colour(this, PreviewNameLabel.colour);
    setAutoFillBackground(true);
    resize(PreviewClientWidth, PreviewClientHeight);
    move(PreviewLeft, PreviewTop);

    PlaceLabel(Label1, PreviewNameLabel);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PlaceLabel(Label2, PreviewBrandingLabel);
    Label2->setText(QString(PreviewBrandingPrefix) + MakerDomain);
    // Must follow the font and the text: the label shrinks or grows to them, whatever size its row
    // gave, so that only the text itself takes the click.
    Label2->adjustSize();
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setToolTip(QString("Visit ") + MakerWebsite);
    Label2->installEventFilter(this);

    FormCreate();
}

// Inside a host's window the preview is a child window placed over the host's area; it ends when the
// host destroys that window.
void TOtherPreviewForm::FormCreate() {
    if (m_previewParent == 0)
        return;
    auto parentRectangle = ForeignWindowRectangle(m_previewParent);
    QWindow* host = parentRectangle ? QWindow::fromWinId(m_previewParent) : nullptr;
    if (!host) {
        // The constructor may run before the event loop does, and exit() has no effect on a loop
        // that has not started. The zero timer fires once it runs.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return;
    }
    setWindowFlags(Qt::FramelessWindowHint);
    // Makes the native window now; without it windowHandle() would be null on the next line.
    winId();
    windowHandle()->setParent(host);
    const QSize client = size();
    const QSize outer = frameGeometry().size();
    // The placement needs the size both with and without the window's frame, and the size of the
    // host's area, which was read before the embedding.
    const PreviewGeometry place = PreviewPlacement(client.width(), client.height(), outer.width(), outer.height(),
                                                   parentRectangle->width, parentRectangle->height);
    setGeometry(place.left, place.top, place.width, place.height);

    connect(&m_parentWatch, &QTimer::timeout, this, [this] {
        // Quitting would first ask the windows to close; the one inside a destroyed host cannot answer.
        if (!ForeignWindowRectangle(m_previewParent))
            QCoreApplication::exit(0);
    });
    // Four looks a second, so the program ends at most about a quarter of a second after the
    // host's window, as long as the event loop is free.
    m_parentWatch.start(ParentWatchMilliseconds);
}

void TOtherPreviewForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TOtherPreviewForm::FormShow() {
    Label1->setText(ToQString(SaverNameFromProgramPath(m_programPath)));
    Label2->setVisible(PreviewBrandingVisible(m_settings));
}

void TOtherPreviewForm::Label2Click() {
    QDesktopServices::openUrl(QUrl(MakerWebsite));
}

bool TOtherPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    // Label2 has no click signal, so the release of any mouse button over it counts as the click.
    // Returning true keeps the event from the label.
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
        Label2Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace websaver
