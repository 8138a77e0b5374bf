/*
 * Shows a frozen picture of the primary screen full-screen and turns mouse input into a selection
 * kept in the shared RecognitionState. A timer re-renders the magnifier next to the pointer on
 * each tick and, during a left-button drag, moves the four frame lines after it. A release ends
 * the drag, and a double-click inside the selection copies that region out of the frozen picture,
 * hands it to the capture action and accepts. A right click opens the cancel prompt over a
 * full-window shield, and its answer either rejects or returns to the selection. The pointer is
 * stored in screen pixels (window position times the pixel ratio), and every control is placed by
 * dividing back by that ratio.
 */
#include "capture/capture_overlay.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cmath>

#include "capture/overlay_parts.h"

namespace lumora {
namespace {

// The hover period runs while no drag is in progress. A left press restarts the timer at the drag
// period so that the frame keeps up with the pointer, and a release stops it.
constexpr int kHoverPeriodMs = 10;
constexpr int kDragPeriodMs = 1;
// The frame lines and the copies of them painted into the magnifier picture share this colour, so
// both read as the same frame.
const QColor kFrameColour(230, 40, 40);

const char* const kFrameLineNames[4] = {"外形框1", "外形框2", "外形框3", "外形框4"};

// With no primary screen this falls back to an 800x600 area at the origin, so the overlay still
// gets a size.
QRect primaryScreenGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

}  // namespace

// A null screen picture counts as ratio 1.0, so window and screen coordinates then coincide.
CaptureOverlay::CaptureOverlay(RecognitionState& state, QImage screenPicture, Actions actions,
                               QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      state_(state),
      screenPicture_(std::move(screenPicture)),
      pixelRatio_(screenPicture_.isNull() ? 1.0 : screenPicture_.devicePixelRatio()),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("CaptureOverlay"));
    // Shown in window lists only: the overlay has no caption bar.
    setWindowTitle(QStringLiteral("截图识别"));
    setModal(true);
    setCursor(Qt::CrossCursor);
    // Tracking delivers moves with no button held, which keeps pointer_ current for the magnifier
    // while hovering.
    setMouseTracking(true);
    // Each paint fills its whole exposed area, either from the picture or in black, so Qt does not
    // need to clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // A fresh overlay starts without a selection: an earlier capture's rectangle, invisible now,
    // must not catch a press or a double-click.
    state_.selecting = 0;
    // state_ is a reference, so these resets are also seen by whoever owns the RecognitionState.
    state_.selectionStartX = 0;
    state_.selectionStartY = 0;
    state_.selectionRect = {};

    for (std::size_t i = 0; i < frameLines_.size(); ++i) {
        QFrame* line = new QFrame(this);
        line->setObjectName(QString::fromUtf8(kFrameLineNames[i]));
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, kFrameColour);
        line->setPalette(palette);
        // The lines let presses fall through to the overlay, and they stay hidden until a drag
        // places them.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setEnabled(false);
        line->hide();
        frameLines_[i] = line;
    }
    magnifier_ = new MagnifierBox(this);
    magnifier_->hide();
    // Moves over the magnifier would otherwise not reach the overlay, so it forwards them and
    // pointer_ keeps updating while the pointer is over the box.
    magnifier_->onPointerMoved = [this](QPointF position) { notePointer(position); };
    shield_ = new ClickShield(this);
    shield_->setObjectName(QStringLiteral("透明标签1"));
    shield_->resize(100, 100);
    shield_->hide();
    prompt_ = new CancelPrompt(this);
    prompt_->hide();
    prompt_->onPressed = [this](int x) { onPromptPressed(x); };

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟1"));
    // A precise timer is needed to hold the short drag period.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_->start(kHoverPeriodMs);

    // The form's size gives way to the whole primary screen.
    const QRect screen = primaryScreenGeometry();
    setGeometry(screen);
    setWindowState(Qt::WindowFullScreen);
    // QCursor::pos is global, so the screen's top-left is subtracted first. With the screen at
    // (0,0), a cursor at (300,200) and ratio 2.0, pointer_ becomes (600,400).
    notePointer(QCursor::pos() - screen.topLeft());
}

CaptureOverlay::~CaptureOverlay() = default;

// Origins are floored and sizes ceiled, so a non-zero size never shrinks to nothing. At ratio 1.5,
// the place (3,3,1,1) becomes (2,2,1,1).
QRect CaptureOverlay::windowPlace(const ControlPlace& place) const {
    return QRect(static_cast<int>(std::floor(place.left / pixelRatio_)),
                 static_cast<int>(std::floor(place.top / pixelRatio_)),
                 static_cast<int>(std::ceil(place.width / pixelRatio_)),
                 static_cast<int>(std::ceil(place.height / pixelRatio_)));
}

// Rounds half away from zero: window (10.4,7.0) at ratio 1.5 gives (15.6,10.5), which becomes
// (16,11).
void CaptureOverlay::notePointer(QPointF windowPosition) {
    pointer_ = QPoint(static_cast<int>(std::lround(windowPosition.x() * pixelRatio_)),
                      static_cast<int>(std::lround(windowPosition.y() * pixelRatio_)));
}

QImage CaptureOverlay::captureScreenRect(const ScreenRect& rect) const {
    const ScreenRect clipped = clipToScreen(rect, screenPicture_.width(), screenPicture_.height());
    if (isEmpty(clipped)) {
        return {};
    }
    // The width and height come from right minus left and bottom minus top, so the right and
    // bottom edges are not copied.
    return screenPicture_.copy(clipped.left, clipped.top, clipped.right - clipped.left,
                               clipped.bottom - clipped.top);
}

bool CaptureOverlay::pointerInSelection() {
    const bool inside = pointerInside(state_.selectionRect, pointer_.x(), pointer_.y());
    if (inside) {
        setWindowTitle(QStringLiteral("碰撞!"));
    }
    return inside;
}

// This does nothing outside a drag. Lines are moved and shown only when their place changes, so a
// tick with a still pointer triggers no geometry work.
void CaptureOverlay::updateSelectionFrame() {
    if (state_.selecting == 0) {
        return;
    }
    state_.selectionRect = normalizedSelection(state_.selectionStartX, state_.selectionStartY,
                                               pointer_.x(), pointer_.y());
    const std::array<ControlPlace, 4> places = frameLinePlaces(state_.selectionRect);
    for (std::size_t i = 0; i < frameLines_.size(); ++i) {
        const QRect wanted = windowPlace(places[i]);
        if (frameLines_[i]->geometry() != wanted) {
            frameLines_[i]->setGeometry(wanted);
            frameLines_[i]->show();
        }
    }
}

QImage CaptureOverlay::magnifiedPicture(const ScreenRect& source) const {
    const ScreenRect clipped =
        clipToScreen(source, screenPicture_.width(), screenPicture_.height());
    // Crops the same clipped area again, so the picture's top-left is clipped.left/top, which is
    // how area is built below.
    QImage picture = captureScreenRect(source);
    if (picture.isNull()) {
        return picture;
    }
    // At ratio 1.0 the painter works directly in picture pixels.
    picture.setDevicePixelRatio(1.0);
    // The screen shows the frame over the frozen picture; so does the magnifier.
    const QRect area(clipped.left, clipped.top, picture.width(), picture.height());
    QPainter painter;
    for (const QFrame* line : frameLines_) {
        if (line->isHidden()) {
            continue;
        }
        const QRectF g = line->geometry();
        // Line geometry is in window coordinates, so it is scaled back to screen pixels,
        // intersected with the cropped area and shifted to the picture's origin. At ratio 2.0 a
        // line at window (50,40,1,100) covers screen (100,80,2,200).
        const QRect onScreen =
            QRectF(g.topLeft() * pixelRatio_, g.size() * pixelRatio_).toAlignedRect() & area;
        if (onScreen.isEmpty()) {
            continue;
        }
        // The painter is opened only if at least one line overlaps, so a picture with no frame in
        // it is left untouched.
        if (!painter.isActive()) {
            painter.begin(&picture);
        }
        painter.fillRect(onScreen.translated(-area.topLeft()), kFrameColour);
    }
    return picture;
}

// The magnifier is rendered before updateSelectionFrame runs, so its picture shows the frame as
// the previous tick left it.
void CaptureOverlay::tick() {
    const ScreenRect source =
        magnifierSource(pointer_.x(), pointer_.y(), magnifier_->width(), magnifier_->height());
    QImage picture = magnifiedPicture(source);
    // Setting the picture only when it differs avoids repainting the magnifier on ticks where
    // nothing changed.
    if (picture != magnifier_->picture()) {
        magnifier_->setPicture(std::move(picture));
    }
    const QPoint target = windowPlace({pointer_.x(), pointer_.y(), 0, 0}).topLeft() +
                          QPoint(kMagnifierOffsetX, kMagnifierOffsetY);
    if (magnifier_->pos() != target || magnifier_->isHidden()) {
        magnifier_->move(target);
        magnifier_->show();
    }
    updateSelectionFrame();
}

void CaptureOverlay::setFrameVisible(bool visible) {
    for (QFrame* line : frameLines_) {
        line->setVisible(visible);
    }
}

void CaptureOverlay::placeShieldOnSelection() {
    const ScreenRect& s = state_.selectionRect;
    // Converts the selection's left, top, right and bottom edges into a left, top, width and
    // height place.
    shield_->setGeometry(windowPlace({s.left, s.top, s.right - s.left, s.bottom - s.top}));
}

// Only the exposed rectangle is drawn. At ratio 2.0 the area (10,10,100,50) takes picture pixels
// (20,20,200,100).
void CaptureOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    if (screenPicture_.isNull()) {
        painter.fillRect(area, Qt::black);
        return;
    }
    const QRectF source(area.x() * pixelRatio_, area.y() * pixelRatio_, area.width() * pixelRatio_,
                        area.height() * pixelRatio_);
    painter.drawImage(QRectF(area), screenPicture_, source);
}

void CaptureOverlay::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Truncated toward zero, as the prompt's answer areas are measured from its left edge.
    prompt_->move((width() - prompt_->width()) / 2, (height() - prompt_->height()) / 2);
    for (QFrame* line : frameLines_) {
        // The line thickness is one screen pixel expressed in window coordinates.
        line->resize(windowPlace({0, 0, 1, 1}).size());
    }
}

void CaptureOverlay::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Keys reach the overlay at once, so Esc cancels without a click first.
    activateWindow();
}

void CaptureOverlay::mouseMoveEvent(QMouseEvent* event) {
    notePointer(event->position());
}

void CaptureOverlay::mousePressEvent(QMouseEvent* event) {
    notePointer(event->position());
    if (event->button() == Qt::RightButton) {
        // The shield covers the whole window so that presses outside the prompt are swallowed.
        // Raising the prompt keeps its answers above the shield.
        prompt_->show();
        shield_->setGeometry(rect());
        shield_->show();
        prompt_->raise();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A press inside an existing selection starts no new drag and only hides the frame, so the
    // frame stays out of the picture a following double-click captures.
    if (pointerInSelection()) {
        // The first press of a capturing double-click: the frame stays out of the picture.
        setFrameVisible(false);
        return;
    }
    // A new drag starts here. The start point is recorded and all four lines collapse onto that
    // single pixel until the first update spreads them.
    timer_->start(kDragPeriodMs);
    state_.selecting = 1;
    state_.selectionStartX = pointer_.x();
    state_.selectionStartY = pointer_.y();
    const QRect dot = windowPlace({pointer_.x(), pointer_.y(), 1, 1});
    for (QFrame* line : frameLines_) {
        line->setGeometry(dot);
    }
}

void CaptureOverlay::mouseReleaseEvent(QMouseEvent* event) {
    notePointer(event->position());
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The selection ends where the button came up, even when no tick ran since the last move.
    updateSelectionFrame();
    state_.selecting = 0;
    timer_->stop();
    placeShieldOnSelection();
    if (!pointerInSelection()) {
        setFrameVisible(true);
    }
}

void CaptureOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    notePointer(event->position());
    if (event->button() != Qt::LeftButton || !pointerInSelection()) {
        return;
    }
    // The region is copied before any state changes. finished_ is set before the callback so that
    // a later reject does not also report a cancel.
    const QImage region = captureScreenRect(state_.selectionRect);
    finished_ = true;
    timer_->stop();
    if (actions_.capture) {
        actions_.capture(region);
    }
    accept();
}

void CaptureOverlay::onPromptPressed(int x) {
    // x is measured from the prompt's left edge and both ranges include their ends. x=200 rejects,
    // x=240 answers no, and x=228 or x=100 does nothing.
    if (x >= CancelPrompt::kYesLeft && x <= CancelPrompt::kYesRight) {
        reject();
    } else if (x >= CancelPrompt::kNoLeft && x <= CancelPrompt::kNoRight) {
        prompt_->hide();
        shield_->hide();
        // Answering no removes the full-window shield and puts a shield back over the selection
        // only, with the frame hidden.
        placeShieldOnSelection();
        setFrameVisible(false);
    }
}

void CaptureOverlay::reject() {
    // Esc and a close from the desktop both arrive here through QDialog. finished_ makes the
    // cancel action run at most once, and never after a capture.
    if (!finished_) {
        finished_ = true;
        timer_->stop();
        if (actions_.cancel) {
            actions_.cancel();
        }
    }
    QDialog::reject();
}

}  // namespace lumora
