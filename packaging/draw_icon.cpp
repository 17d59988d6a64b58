// Draws the program's icon (a receipt with a yuan sign on a blue tile) as a square PNG:
//   lbpos_icon SIZE FILE
// Shapes only, no text: the picture needs no font and is the same on every machine.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr qreal kCanvas = 256; // drawn at this size, scaled to the one asked for

void drawTile(QPainter &p)
{
    QLinearGradient blue(0, 0, 0, kCanvas);
    blue.setColorAt(0, QColor(0x2f, 0x80, 0xd8));
    blue.setColorAt(1, QColor(0x15, 0x4a, 0x96));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
}

void drawReceipt(QPainter &p)
{
    // Torn lower edge: a zigzag between the two sides.
    QPainterPath paper;
    paper.moveTo(64, 40);
    paper.lineTo(192, 40);
    paper.lineTo(192, 206);
    constexpr int teeth = 8;
    constexpr qreal tooth = 128.0 / teeth;
    for (int i = 1; i <= teeth; ++i)
        paper.lineTo(192 - i * tooth + tooth / 2, i % 2 ? 220 : 206);
    paper.lineTo(64, 206);
    paper.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(paper);

    p.setPen(QPen(QColor(0xb8, 0xc4, 0xd4), 8, Qt::SolidLine, Qt::RoundCap));
    for (const qreal y : {160.0, 182.0})
        p.drawLine(QPointF(84, y), QPointF(172, y));
}

void drawYuanSign(QPainter &p)
{
    p.setPen(QPen(QColor(0xd8, 0x2a, 0x2a), 13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(100, 62), QPointF(128, 100), QPointF(156, 62)});
    p.drawLine(QPointF(128, 100), QPointF(128, 140));
    p.drawLine(QPointF(106, 104), QPointF(150, 104));
    p.drawLine(QPointF(106, 124), QPointF(150, 124));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int size = argc == 3 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (size <= 0) {
        std::fputs("用法：lbpos_icon 像素 文件.png\n", stderr);
        return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kCanvas, size / kCanvas);
    drawTile(p);
    drawReceipt(p);
    drawYuanSign(p);
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "无法写入 %s\n", argv[2]);
        return 1;
    }
    return 0;
}
