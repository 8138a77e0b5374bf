/*
 * Implements the overlay's three helper widgets. The magnifier stretches whatever picture it is
 * given across its 80x60 box, under eight fixed crosshair lines. It can be dragged, and it reports
 * pointer moves through its callback. The cancel prompt paints its question and two answer boxes
 * at the fixed x ranges declared for it, and reports the x of each left press. The click shield
 * accepts every press, release and double-click over the area it covers.
 */
#include "capture/overlay_parts.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>

namespace lumora {
namespace {

struct CrosshairLine {
    const char* name;
    QRect place;
};

// Double lines around (44, 31), the pixel under the pointer in the enlarged picture.
constexpr CrosshairLine kCrosshair[] = {
    {"外形框5", {43, 15, 1, 15}},  {"外形框6", {46, 15, 1, 15}},  {"外形框7", {29, 30, 15, 1}},
    {"外形框8", {29, 33, 15, 1}},  {"外形框9", {43, 33, 1, 15}},  {"外形框10", {46, 33, 1, 15}},
    {"外形框11", {46, 30, 15, 1}}, {"外形框12", {46, 33, 15, 1}},
};

const QColor kCrosshairColour(0, 120, 215);

}  // namespace

MagnifierBox::MagnifierBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("图片框1"));
    resize(80, 60);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The crosshair lines ignore the mouse, so a press on them still starts a drag of the box.
    for (const CrosshairLine& line : kCrosshair) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QString::fromUtf8(line.name));
        frame->setGeometry(line.place);
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, kCrosshairColour);
        frame->setPalette(palette);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void MagnifierBox::setPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void MagnifierBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The black fill stays visible wherever no picture is set.
    painter.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        // Without smoothing every screen pixel stays a sharp block.
        QImage source = picture_;
        // A copy is taken so that the stored picture keeps its own pixel ratio. At ratio 1.0 the
        // whole image stretches over the box.
        source.setDevicePixelRatio(1.0);
        painter.drawImage(rect(), source);
    }
    painter.setPen(kCrosshairColour);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MagnifierBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Stores the offset between the global press point and the box's position, so the grabbed
        // point stays under the pointer while moving.
        dragOffset_ = event->globalPosition().toPoint() - pos();
    }
}

void MagnifierBox::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_) {
        move(event->globalPosition().toPoint() - *dragOffset_);
    }
    // The position is forwarded on every move over the box, whether or not a drag is in progress.
    if (onPointerMoved) {
        onPointerMoved(mapToParent(event->position()));
    }
}

void MagnifierBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragOffset_.reset();
    }
}

CancelPrompt::CancelPrompt(QWidget* parent)
    : QLabel(QStringLiteral("是否取消？  |是|否|"), parent) {
    setObjectName(QStringLiteral("标签1"));
    // 273 pixels wide covers the no box's right end at 267.
    resize(273, 34);
}

void CancelPrompt::paintEvent(QPaintEvent*) {
    // The answers are drawn over their areas, so that what reads "是" is where "是" is taken.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 240));
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    // The question ends 14 pixels before the yes box, so its text stays clear of the answers.
    painter.drawText(QRect(10, 0, kYesLeft - 14, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("是否取消？"));
    // Bounds are inclusive, so each box is right − left + 1 = 37 pixels wide.
    const QRect yes(kYesLeft, 4, kYesRight - kYesLeft + 1, height() - 8);
    const QRect no(kNoLeft, 4, kNoRight - kNoLeft + 1, height() - 8);
    for (const auto& [area, caption] :
         {std::pair{yes, QStringLiteral("是")}, std::pair{no, QStringLiteral("否")}}) {
        painter.fillRect(area, QColor(230, 230, 230));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.drawText(area, Qt::AlignCenter, caption);
    }
}

void CancelPrompt::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onPressed) {
        onPressed(static_cast<int>(event->position().x()));
    }
    // Accepting keeps the press from reaching the overlay below, where it would start a selection.
    event->accept();
}

// Each handler accepts its event, so the widgets below never receive the click.
void ClickShield::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void ClickShield::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void ClickShield::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

}  // namespace lumora
