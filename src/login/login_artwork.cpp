/*
 * Paints the login window's background and its waiting arc in code, without image files. The
 * background takes the places of the fields and the button from the constants in LoginArtwork,
 * which the login window also uses for its real widgets, so moving a constant moves both.
 * WaitingAnimation turns on its own timer and repaints only while visible.
 */
#include "login/login_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lb {

QPixmap LoginArtwork::background()
{
    QPixmap pixmap(kSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kSize.height());
    sky.setColorAt(0, QColor(31, 94, 168));
    sky.setColorAt(1, QColor(120, 182, 230));
    p.fillRect(pixmap.rect(), sky);

    // Shop shelves on the left as a quiet motif.
    p.setPen(Qt::NoPen);
    // Each box ends where its board begins: in row 1 the boxes run from 206 to 250 and the board
    // is drawn at 250.
    for (int row = 0; row < 4; ++row) {
        // Set again for each row because the boxes change the brush.
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRect(40, 170 + row * 80, 280, 8);
        for (int item = 0; item < 6; ++item) {
            // Hue steps by 60 a row and 35 a box, so row 1, box 2 has hue 130.
            p.setBrush(QColor::fromHsv((row * 60 + item * 35) % 360, 120, 240, 150));
            p.drawRoundedRect(QRectF(52 + item * 44, 126 + row * 80, 30, 44), 4, 4);
        }
    }

    QFont title = p.font();
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 36, kSize.width(), 50), Qt::AlignCenter, QStringLiteral("澜柏超市收银系统"));

    // The login card with its field places and button.
    const QRect card(350, 170, 320, 250);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(card, 12, 12);
    QFont label = p.font();
    label.setPixelSize(16);
    label.setBold(false);
    p.setFont(label);
    p.setPen(QColor(40, 60, 90));
    p.drawText(QRect(card.left(), kNameField.top() - 32, card.width(), 24), Qt::AlignCenter, QStringLiteral("用户登录"));
    // The label fills the gap between the card's edge and the field: 350 + 4 + 46 = 400, the
    // field's left side.
    p.drawText(QRect(card.left() + 4, kNameField.top(), 46, kNameField.height()), Qt::AlignCenter, QStringLiteral("用户"));
    p.drawText(QRect(card.left() + 4, kPasswordField.top(), 46, kPasswordField.height()), Qt::AlignCenter,
               QStringLiteral("密码"));
    p.setPen(QColor(150, 170, 200));
    p.setBrush(Qt::white);
    // Drawn slightly larger than the field, so the outline stays visible around the frameless
    // input laid over it.
    p.drawRoundedRect(kNameField.adjusted(-4, -2, 4, 2), 4, 4);
    p.drawRoundedRect(kPasswordField.adjusted(-4, -2, 4, 2), 4, 4);
    QLinearGradient button(0, kLoginButton.top(), 0, kLoginButton.bottom());
    button.setColorAt(0, QColor(255, 153, 51));
    button.setColorAt(1, QColor(230, 100, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(button);
    p.drawRoundedRect(kLoginButton, 6, 6);
    QFont buttonFont = label;
    buttonFont.setPixelSize(20);
    buttonFont.setBold(true);
    p.setFont(buttonFont);
    p.setPen(Qt::white);
    p.drawText(kLoginButton, Qt::AlignCenter, QStringLiteral("登  录"));
    return pixmap;
}

WaitingAnimation::WaitingAnimation(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image3"));
    setFixedSize(100, 100);
    setAttribute(Qt::WA_TranslucentBackground);
    timer_ = startTimer(80);
}

void WaitingAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(255, 255, 255, 220), 8, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the negative start turns the
    // 100-degree arc clockwise.
    p.drawArc(rect().adjusted(14, 14, -14, -14), -angle_ * 16, 100 * 16);
}

void WaitingAnimation::timerEvent(QTimerEvent *)
{
    if (!isVisible())
        return;
    // 20 degrees every 80 ms make a full turn in 18 ticks, about 1.4 seconds. While hidden the arc
    // keeps its angle.
    angle_ = (angle_ + 20) % 360;
    update();
}

} // namespace lb
