/*
 * Builds the settings dialog from a table of control rows and serves as the view that the rules in
 * m_rules work on. CreateControls makes a widget for each row, gives it its look and connects the
 * signals; from then on the rules read and change the controls by name through the small accessors
 * at the end. The first show hands over to the rules' FormShow, and OK hands them the save
 * function. The frameless window is dragged by its background picture, and links are labels whose
 * tooltip holds the address; both work through the event filter.
 */
#include "qt/forms/WebConfigFormP.h"

#include "core/forms/ConfigDialogLayout.h"
#include "qt/forms/FormColours.h"
#include "qt/forms/FormFonts.h"
#include "qt/toolkit/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QUrl>

namespace websaver {

namespace {

// The flat look: thin grey borders instead of the raised ones of the desktop style.
constexpr const char* FlatStyle =
    "QCheckBox, QRadioButton, QGroupBox, QTabBar, QPushButton, QSpinBox, QPlainTextEdit, QLabel#Label21 {"
    " font-family: 'MS Sans Serif', 'Liberation Sans', Arial; font-size: 11px; }"
    "QGroupBox { border: 1px solid rgb(143,143,143); margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"
    "QCheckBox, QRadioButton { spacing: 4px; }"
    "QRadioButton::indicator { border: 1px solid rgb(143,143,143); width: 11px; height: 11px; background: white;"
    " border-radius: 6px; }"
    "QRadioButton::indicator:checked { background: rgb(64,64,64); }"
    "QCheckBox:disabled { color: rgb(143,143,143); }"
    "QSpinBox { border: 1px solid rgb(143,143,143); }"
    // A spin box with a border of its own draws its buttons only as the sheet says (FlatSpinBox adds the
    // arrows).
    "QSpinBox::up-button, QSpinBox::down-button { subcontrol-origin: padding; width: 13px;"
    " border-left: 1px solid rgb(143,143,143); background: rgb(240,240,240); }"
    "QSpinBox::up-button { subcontrol-position: top right; }"
    "QSpinBox::down-button { subcontrol-position: bottom right; }";

constexpr int CheckIndicatorSize = 13;

} // namespace

// Hints come after the dialog's delay rather than the toolkit's default, and check boxes are drawn flat: a
// white box with a thin grey border, and a dark tick when checked, the same size in either state.
class HintDelayStyle final : public QProxyStyle {
public:
    // In milliseconds. It is read at each query, so a change by SetHintDelay needs no new style.
    int m_delay { 500 };
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return m_delay;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
            return CheckIndicatorSize;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A one-pixel outline reaches one pixel past its rectangle to the right and below. A
        // 13-pixel indicator therefore gives a 12-pixel box, whose outline fills the 13 exactly.
        const QRect box = option->rect.adjusted(0, 0, -1, -1);
        const bool enabled = option->state & State_Enabled;
        painter->save();
        // Off for the border, so that its lines stay one sharp pixel wide; on again below for the
        // slanted tick.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(box, enabled ? Qt::white : QColor(240, 240, 240));
        painter->setPen(QColor(143, 143, 143));
        painter->drawRect(box);
        if (option->state & State_On) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(enabled ? QColor(64, 64, 64) : QColor(143, 143, 143), 2));
            // In a 13-pixel indicator at 0,0 the tick runs from (3, 5) down to (5.5, 8) and up to
            // (8.5, 3).
            const QPointF left(box.left() + 3, box.center().y()), bottom(box.left() + 5.5, box.bottom() - 3),
                right(box.right() - 2.5, box.top() + 3);
            painter->drawPolyline(QPolygonF { left, bottom, right });
        }
        // Gives the painter back as it came, since the caller goes on drawing with it.
        painter->restore();
    }
};

namespace {

// The frame that the dialog draws itself: a dark title strip with a small box at its left end, a dark
// band down the left edge, and a light body.
QPixmap BackgroundPicture() {
    // A new pixmap's contents are undefined, so the parts must cover all of it. They are painted
    // in the table's order, a later one over an earlier one.
    QPixmap picture(ConfigDialogWidth, ConfigDialogHeight);
    QPainter painter(&picture);
    for (const FilledRectangle& part : ConfigDialogPicture)
        painter.fillRect(part.left, part.top, part.width, part.height, ToQColor(part.colour));
    painter.setPen(ToQColor(DialogOutlineColour));
    painter.drawRect(0, 0, ConfigDialogWidth - 1, ConfigDialogHeight - 1);
    return picture;
}

// Draws an outline and no filling, so that what lies beneath the shape stays visible.
class ShapeOutline final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(ToQColor(DialogShapeColour));
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
};

// The flat spin box: the style sheet draws its border and buttons, and the arrows are drawn here, since a sheet
// that gives the box a border leaves them out.
class FlatSpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base class paints first; arrows drawn before it would be covered by its buttons.
        QSpinBox::paintEvent(event);
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? Qt::black : ToQColor(DialogShapeColour));
        for (const auto control : { QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown }) {
            // The style is asked for the button's place, so the arrows follow the width that the
            // sheet gives the buttons.
            const QRectF button = style()->subControlRect(QStyle::CC_SpinBox, &option, control, this);
            const QPointF middle = button.center();
            // y grows downwards, so a negative tip points up: for the upper button the base lies 2
            // below the middle and the point 2 above it, in a triangle 7 wide and 4 high.
            const double tip = control == QStyle::SC_SpinBoxUp ? -2.0 : 2.0;
            const QPointF triangle[] = { { middle.x() - 3.5, middle.y() - tip },
                                         { middle.x() + 3.5, middle.y() - tip },
                                         { middle.x(), middle.y() + tip } };
            painter.drawPolygon(triangle, 3);
        }
    }
};

QFont SansSerif(int pixels) {
    return SansSerifFont(pixels);
}

// Works on a copy of the widget's palette, so that its other colours stay as they are.
void SetTextColor(QWidget* widget, QColor color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void StyleAsLink(QLabel* label) {
    QFont font = SansSerif(12);
    font.setUnderline(true);
    label->setFont(font);
    SetTextColor(label, ToQColor(DialogLinkColour));
    label->setCursor(Qt::PointingHandCursor);
}

} // namespace

namespace {

// The look is a set of flags, and a row may carry several. Their order counts: grey text comes
// after the web link's colour and so wins over it, and the fonts are set before the label is
// sized. The control must already be in the form's map.
void ApplyLook(TDistributeConfigForm& form, const ControlRow& row) {
    QWidget* control = form.Control(row.name);
    auto* label = qobject_cast<QLabel*>(control);
    if (row.look & TitleFont) {
        QFont comic;
        comic.setFamilies({ "Comic Sans MS", "Comic Neue" });
        comic.setPixelSize(19);
        control->setFont(comic);
    }
    if (label && (row.look & RightAligned))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // MakeLink takes the control for a label without a check, so this flag belongs on label rows
    // only.
    if (row.look & WebLink)
        form.MakeLink(row.name);
    if (label && (row.look & MakerLink)) {
        QFont underlined = SansSerif(12);
        underlined.setUnderline(true);
        label->setFont(underlined);
        SetTextColor(label, ToQColor(DialogGreyTextColour));
        label->setCursor(Qt::PointingHandCursor);
        // The tooltip is more than a hint: TextWebsiteClick takes the address to open from it.
        label->setToolTip(MakerWebsite);
        label->installEventFilter(&form);
    }
    if (row.look & GreyText)
        SetTextColor(control, ToQColor(DialogGreyTextColour));
    if (row.look & OpaqueBackground)
        control->setAutoFillBackground(true);
    // The signals are not connected yet, so checking the box here does not call the rules.
    if (row.look & InitiallyChecked)
        form.SetChecked(row.name, true);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter would press the
    // one with the focus. Turning that off for the others leaves Enter to the default button.
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        button->setDefault(row.look & DefaultButton);
        button->setAutoDefault(row.look & DefaultButton);
    }
    // Last, so that the label takes the size of its text in the font it shows.
    if (label && (row.look & AutoSized))
        label->adjustSize();
}

} // namespace

// The settings are held by reference and must outlive the dialog. The rules receive the form
// before its controls exist, so their constructor must not ask it for any.
TDistributeConfigForm::TDistributeConfigForm(TSaverSetting& settings, std::optional<std::string> readme,
                                             std::function<std::optional<std::string>(const TSaverSetting&)> save,
                                             std::string readmeMissing)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint), m_settings(settings), m_readme(std::move(readme)),
      m_readmeMissing(std::move(readmeMissing)), m_save(std::move(save)), m_rules(*this, settings) {
    setObjectName("DistributeConfigForm");
    m_hintStyle = new HintDelayStyle();
    // The application takes ownership of the style and uses it for all its windows. m_hintStyle
    // only borrows it and is valid until another style is set.
    QApplication::setStyle(m_hintStyle);
    setWindowTitle("Web Saver Setting");
    setFixedSize(ConfigDialogWidth, ConfigDialogHeight);
    setFont(SansSerif(11));
    setStyleSheet(FlatStyle);
    CreateControls();
    // Centres the dialog in the part of the screen that panels leave free. With no primary screen
    // the place is left to the window system.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// A row's parent is looked up among the controls made so far, so it must stand earlier in the
// table than its children; an empty parent name means the dialog itself.
void TDistributeConfigForm::CreateControls() {
    for (const ControlRow& row : ConfigDialogControls) {
        QWidget* control = CreateControl(row, *row.parent ? m_controls.value(row.parent) : this);
        control->setObjectName(row.name);
        // A tab's page gets its place and size from the tab widget, so the row's own are not used.
        if (row.kind != DialogControlKind::TabSheet)
            control->setGeometry(row.left, row.top, row.width, row.height);
        m_controls.insert(row.name, control);
    }
    // ApplyLook finds each control by its name, which works once the control is in the map.
    for (const ControlRow& row : ConfigDialogControls)
        ApplyLook(*this, row);
    // Has to follow the looks: it measures the labels in their final fonts and sizes.
    KeepMakerLinkApart();
    ConnectControls();
}

QWidget* TDistributeConfigForm::CreateControl(const ControlRow& row, QWidget* parent) {
    switch (row.kind) {
    case DialogControlKind::Image: {
        auto* image = new QLabel(parent);
        image->setPixmap(BackgroundPicture());
        // The picture covers the dialog's own surface, so the mouse events for dragging the window
        // arrive here.
        image->installEventFilter(this);
        return image;
    }
    case DialogControlKind::Label: {
        auto* label = new QLabel(QString::fromUtf8(row.caption), parent);
        // Keeps a caption with angle brackets from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case DialogControlKind::Shape: {
        auto* shape = new ShapeOutline(parent);
        // Without this the shape would catch the clicks meant for the controls under it.
        shape->setAttribute(Qt::WA_TransparentForMouseEvents);
        return shape;
    }
    case DialogControlKind::PageControl:
        return new QTabWidget(parent);
    case DialogControlKind::TabSheet: {
        // Made without a parent, since addTab gives it one. The parent is cast without a check, so
        // a tab sheet's row must name a page control.
        auto* page = new QWidget();
        static_cast<QTabWidget*>(parent)->addTab(page, row.caption);
        return page;
    }
    case DialogControlKind::GroupBox:
        return new QGroupBox(row.caption, parent);
    case DialogControlKind::Radio:
        return new QRadioButton(row.caption, parent);
    case DialogControlKind::Check:
        // "&&" shows one ampersand, as in the captions of the form's controls.
        return new QCheckBox(QString(row.caption), parent);
    case DialogControlKind::Spin: {
        auto* spin = new FlatSpinBox(parent);
        spin->setRange(IntervalMinimum, IntervalMaximum);
        spin->setValue(10);
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        return spin;
    }
    case DialogControlKind::Memo:
        return CreateMemo(parent);
    case DialogControlKind::Button:
        return new QPushButton(row.caption, parent);
    }
    return nullptr;
}

QWidget* TDistributeConfigForm::CreateMemo(QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Hiding the bars does not stop the scrolling: the wheel still moves a text that is longer
    // than the box.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setBackgroundRole(QPalette::Window);
    memo->installEventFilter(this);
    return memo;
}

// The maker's address follows "- Powered by" with a space between, whatever the fonts' widths.
void TDistributeConfigForm::KeepMakerLinkApart() {
    QWidget* powered = Control("_Textpalundo");
    QWidget* maker = Control("_TextWebsite");
    // right() is the last pixel inside the label, hence the 1. A label at x 100 that is 50 wide
    // ends at 149; with a space of 4 pixels the link may start at 154. A link that already stands
    // further right is not moved.
    const int makerLeft = powered->geometry().right() + 1 + powered->fontMetrics().horizontalAdvance(' ');
    if (maker->x() < makerLeft)
        maker->move(makerLeft, maker->y());
}

void TDistributeConfigForm::ConnectControls() {
    for (const ControlRow& row : ConfigDialogControls) {
        // toggled also fires when the rules change the box through SetChecked, not just on a
        // click, so ShowCursorCheckClick can be entered while the rules are still at work. The
        // flag belongs on check boxes only, as the cast is unchecked.
        if (row.look & ExitCheck)
            connect(static_cast<QCheckBox*>(Control(row.name)), &QCheckBox::toggled, this,
                    [this] { m_rules.ShowCursorCheckClick(); });
    }
    connect(static_cast<QPushButton*>(Control("_BtnOK")), &QPushButton::clicked, this,
            [this] { m_rules.BtnOKClick(m_save); });
    connect(static_cast<QPushButton*>(Control("Button1")), &QPushButton::clicked, this,
            [this] { m_rules.Button1Click(); });

    // Tab order: the page control, then OK, then Cancel.
    setTabOrder(Control("PageControl1"), Control("_BtnOK"));
    setTabOrder(Control("_BtnOK"), Control("Button1"));
}

// Gives null for a name that is not in the table. Checked, SetChecked, Caption and SetCaption bear
// that; the other accessors use the result directly, so their names must exist.
QWidget* TDistributeConfigForm::Control(const std::string& name) const {
    return m_controls.value(ToQString(name));
}

void TDistributeConfigForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The rules fill the dialog once. Hiding and showing it again must not run FormShow a second
    // time over what the user has changed.
    if (m_shown)
        return;
    m_shown = true;
    m_rules.FormShow(m_readme, m_readmeMissing);
}

// Esc does not close the dialog; Enter presses OK, except in the read-me text, which takes it itself.
void TDistributeConfigForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool TDistributeConfigForm::eventFilter(QObject* watched, QEvent* event) {
    // Enter is swallowed here; a read-only text would otherwise let it through to the dialog,
    // where it presses the default button.
    if (watched == Control("Memo1") && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    if (watched == Control("Image1")) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Image1MouseDown(*static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            Image1MouseMove(*static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            Image1MouseUp();
            return true;
        default:
            break;
        }
    }
    // The labels that act as links are the ones with the hand-point cursor.
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->cursor().shape() == Qt::PointingHandCursor) {
        // The filter sits on several widgets, so the one that was released goes along; its tooltip
        // tells which address to open.
        TextWebsiteClick(watched);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDistributeConfigForm::Image1MouseDown(const QMouseEvent& event) {
    // The position is relative to the picture, not to the screen.
    const QPoint at = event.position().toPoint();
    m_drag.MouseDown(at.x(), at.y());
}

void TDistributeConfigForm::Image1MouseMove(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    // The picture moves along with the window, so a position within it is not enough: the window's
    // present place goes in too. When nothing comes back, the window stays where it is.
    if (auto place = m_drag.MouseMove(at.x(), at.y(), x(), y()))
        move(place->first, place->second);
}

void TDistributeConfigForm::Image1MouseUp() {
    m_drag.MouseUp();
}

// Changing a link's hint with SetHint therefore changes where it leads. A tooltip in which
// LinkAddressOf finds no address makes the click do nothing.
void TDistributeConfigForm::TextWebsiteClick(QObject* sender) {
    if (auto address = LinkAddressOf(ToStdString(static_cast<QWidget*>(sender)->toolTip())))
        QDesktopServices::openUrl(QUrl(ToQString(*address)));
}

// Works for radio buttons and check boxes alike; a control that is no button counts as unchecked.
bool TDistributeConfigForm::Checked(const std::string& control) const {
    auto* button = qobject_cast<QAbstractButton*>(Control(control));
    return button && button->isChecked();
}

void TDistributeConfigForm::SetChecked(const std::string& control, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(Control(control)))
        button->setChecked(checked);
}

bool TDistributeConfigForm::Enabled(const std::string& control) const {
    return Control(control)->isEnabled();
}
void TDistributeConfigForm::SetEnabled(const std::string& control, bool enabled) {
    Control(control)->setEnabled(enabled);
}
bool TDistributeConfigForm::Visible(const std::string& control) const {
    // isVisible() would be false for each control before the dialog is shown, and for those on a
    // tab that is not in front. isHidden() tells whether the control itself was hidden.
    return !Control(control)->isHidden();
}
void TDistributeConfigForm::SetVisible(const std::string& control, bool visible) {
    Control(control)->setVisible(visible);
}

// Reads labels and buttons; another kind of control gives an empty text.
std::string TDistributeConfigForm::Caption(const std::string& control) const {
    if (auto* label = qobject_cast<QLabel*>(Control(control)))
        return ToStdString(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(Control(control)))
        return ToStdString(button->text());
    return {};
}

// Only labels take a new text here; for another kind of control the call does nothing.
void TDistributeConfigForm::SetCaption(const std::string& control, const std::string& caption) {
    if (auto* label = qobject_cast<QLabel*>(Control(control))) {
        label->setText(ToQString(caption));
        // The title takes the width of its new text, which would otherwise be cut off at the old
        // one. Other labels keep their size.
        if (control == "title_label")
            label->adjustSize();
    }
}

void TDistributeConfigForm::SetHint(const std::string& control, const std::string& hint) {
    Control(control)->setToolTip(ToQString(hint));
}

void TDistributeConfigForm::SetTop(const std::string& control, int top) {
    QWidget* widget = Control(control);
    widget->move(widget->x(), top);
}

// Gives the look and the click, but no address: the link leads nowhere until its tooltip holds
// one. A second call for the same label does no harm, since Qt keeps a filter just once.
void TDistributeConfigForm::MakeLink(const std::string& control) {
    auto* label = static_cast<QLabel*>(Control(control));
    StyleAsLink(label);
    label->installEventFilter(this);
}

std::string TDistributeConfigForm::WindowCaption() const {
    return ToStdString(windowTitle());
}
void TDistributeConfigForm::SetWindowCaption(const std::string& caption) {
    setWindowTitle(ToQString(caption));
}
int TDistributeConfigForm::IntervalValue() const {
    auto* spin = static_cast<QSpinBox*>(Control("WebIntervalSpin"));
    // Takes the text in the box rather than value(), so that an entry the spin box has not
    // accepted yet is read as it stands, then brought within the limits.
    return ClampInterval(IntervalFromText(ToStdString(spin->cleanText())));
}
void TDistributeConfigForm::SetIntervalValue(int value) {
    // The spin box itself brings a value outside the range set in CreateControl to the nearest
    // limit.
    static_cast<QSpinBox*>(Control("WebIntervalSpin"))->setValue(value);
}

void TDistributeConfigForm::SetReadmeText(const std::string& text) {
    static_cast<QPlainTextEdit*>(Control("Memo1"))->setPlainText(ToQString(text));
}

bool TDistributeConfigForm::ReadmeEmpty() const {
    return static_cast<QPlainTextEdit*>(Control("Memo1"))->toPlainText().isEmpty();
}

void TDistributeConfigForm::SetActivePage(int page) {
    // Pages count from 0, in the order in which the table's tab sheets were added.
    static_cast<QTabWidget*>(Control("PageControl1"))->setCurrentIndex(page);
}

void TDistributeConfigForm::SetTabVisible(int page, bool visible) {
    // A hidden tab keeps its index, so the numbers of the other pages do not shift.
    static_cast<QTabWidget*>(Control("PageControl1"))->setTabVisible(page, visible);
}

void TDistributeConfigForm::SetHintDelay(int milliseconds) {
    m_hintStyle->m_delay = milliseconds;
}

void TDistributeConfigForm::ShowSaveProblem(const std::string& text) {
    // Modal: the call returns once the user has closed the message, and the dialog stays open
    // behind it.
    QMessageBox::warning(this, QStringLiteral("Error"), ToQString(text));
}

} // namespace websaver
