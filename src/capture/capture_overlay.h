#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

#include <array>
#include <functional>

#include "capture/selection_geometry.h"
#include "ocr/recognition_state.h"

class QFrame;
class QTimer;

namespace lumora {

class CancelPrompt;
class ClickShield;
class MagnifierBox;

// The full-screen window that shows the frozen screen, lets the user drag a selection with a
// magnifier beside the pointer, and ends with a double-click inside the selection (a capture) or
// with "是" (a cancel). Selections and pictures are in screen pixels, the screen's own device
// pixels; controls are placed in the window's coordinates, which a scaled display divides.
class CaptureOverlay : public QDialog {
  public:
    struct Actions {
        // A double-click inside the selection: the region of the frozen screen it covers (an
        // empty image for an empty selection). The overlay stays open until this returns.
        std::function<void(const QImage& region)> capture;
        // "是", Esc, or the window closed by the desktop.
        std::function<void()> cancel;
    };

    // `screenPicture` is the whole primary screen in device pixels, with its pixel ratio set.
    CaptureOverlay(RecognitionState& state, QImage screenPicture, Actions actions,
                   QWidget* parent = nullptr);
    ~CaptureOverlay() override;

    // The frozen screen's pixels of a rectangle, clipped to the screen; empty when nothing is
    // left. The overlay's own frame and magnifier are never part of it.
    QImage captureScreenRect(const ScreenRect& rect) const;

    // Whether the pointer is strictly inside the selection.
    bool pointerInSelection();
    // Places the frame lines after the pointer while a selection is dragged.
    void updateSelectionFrame();
    // One tick of the magnifier timer: the magnifier follows the pointer, then the frame.
    void tick();

    // The pointer in screen pixels, as the overlay last saw it.
    QPoint pointer() const { return pointer_; }
    double pixelRatio() const { return pixelRatio_; }

    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void notePointer(QPointF windowPosition);
    void onPromptPressed(int x);
    void placeShieldOnSelection();
    void setFrameVisible(bool visible);
    // A place in screen pixels as the window's coordinates.
    QRect windowPlace(const ControlPlace& place) const;
    QImage magnifiedPicture(const ScreenRect& source) const;

    RecognitionState& state_;
    QImage screenPicture_;
    double pixelRatio_ = 1.0;
    Actions actions_;
    QPoint pointer_;
    bool finished_ = false;

    CancelPrompt* prompt_ = nullptr;
    ClickShield* shield_ = nullptr;
    QTimer* timer_ = nullptr;
    MagnifierBox* magnifier_ = nullptr;
    std::array<QFrame*, 4> frameLines_{};
};

}  // namespace lumora
