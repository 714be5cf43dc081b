/*
 * Paints the feedback window's pictures on transparent pixmaps with antialiased QPainter calls.
 * Face draws both faces, which differ only in the arc of the mouth.
 */
#include "ui/feedbackpictures.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {
namespace {

QPixmap Face(bool smiling) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.5));
    p.setBrush(QColor(0xFF, 0xD2, 0x3C));
    // The disk is inset by 1.5 so the 1.5-wide outline, half outside the ellipse, reaches from
    // 0.75 to 31.25 and stays within the 32-pixel picture.
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setBrush(QColor(0x40, 0x30, 0x00));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(10, 10, 4, 5));
    p.drawEllipse(QRectF(18, 10, 4, 5));
    // Arc angles are in sixteenths of a degree. The smile runs from 200 to 340 degrees, below its
    // ellipse's centre; the frown runs from 20 to 160, above its centre.
    p.setPen(QPen(QColor(0x40, 0x30, 0x00), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // A smile is the lower part of an arc, a frown the upper part of one lower down.
    if (smiling)
        p.drawArc(QRectF(9, 12, 14, 11), 200 * 16, 140 * 16);
    else
        p.drawArc(QRectF(9, 20, 14, 9), 20 * 16, 140 * 16);
    return picture;
}

}  // namespace

QPixmap SmilingFacePicture() {
    return Face(true);
}

QPixmap SadFacePicture() {
    return Face(false);
}

QPixmap FeedbackPicture() {
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 21, 14), 4, 4);
    QPainterPath tail;
    tail.moveTo(6, 15);
    tail.lineTo(5, 22);
    tail.lineTo(12, 15);
    tail.closeSubpath();
    p.setPen(QPen(QColor(0x1E, 0x5A, 0xA0), 1.5));
    p.setBrush(QColor(0xDC, 0xEB, 0xFF));
    // Bubble and tail are joined into one outline, so no stroke is drawn where the tail meets the
    // bubble.
    p.drawPath(bubble.united(tail));
    p.setPen(QPen(QColor(0x1E, 0x5A, 0xA0), 1.5, Qt::SolidLine, Qt::RoundCap));
    for (int y : {7, 11}) p.drawLine(QPointF(6, y), QPointF(18, y));
    return picture;
}

}  // namespace ui
