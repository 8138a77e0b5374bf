#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

namespace lumora {

// The magnifier: shows its picture stretched to its own size, pixel by pixel, under a crosshair
// of double lines, and can be dragged out of the pointer's way.
class MagnifierBox : public QWidget {
  public:
    explicit MagnifierBox(QWidget* parent);

    const QImage& picture() const { return picture_; }
    void setPicture(QImage picture);

    // Told where the pointer is while it is over the box, in the parent's coordinates.
    std::function<void(QPointF)> onPointerMoved;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage picture_;
    std::optional<QPoint> dragOffset_;
};

// The cancel prompt, "是否取消？  |是|否|": its two answers are areas of the label, told to
// `onPressed` by the x of a left press relative to the label.
class CancelPrompt : public QLabel {
  public:
    explicit CancelPrompt(QWidget* parent);
    std::function<void(int x)> onPressed;

    static constexpr int kYesLeft = 188;
    static constexpr int kYesRight = 224;
    static constexpr int kNoLeft = 231;
    static constexpr int kNoRight = 267;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// An invisible label that takes every click on the area it covers, so that nothing under it
// reacts while the cancel prompt asks.
class ClickShield : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace lumora
