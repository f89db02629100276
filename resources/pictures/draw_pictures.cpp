// Draws every picture the program shows and writes them, with the resource list that compiles
// them into the program, into the folder given as the only argument. Run at build time.
//
// Icons are drawn on a 32-unit grid and scaled to their list's size, so the 16, 24 and 32 pixel
// lists share one drawing; strokes of 2 units stay crisp at 16 pixels. Letters are built from
// shapes, not fonts, so the pictures come out the same on every build machine.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// One flat palette for all pictures.
namespace Colour {
// Each plain colour has a darker partner (Blue and BlueDark, Green and GreenDark, Gold and
// GoldDark and so on); the plain one fills a shape and the dark one outlines it, as in shape(p,
// path, Colour::Blue, Colour::BlueDark).
const QColor Ink(0x37, 0x47, 0x4f);
const QColor Frame(0x60, 0x7d, 0x8b);
const QColor Paper(0xff, 0xff, 0xff);
const QColor PaperShade(0xe3, 0xe9, 0xee);
const QColor Blue(0x2f, 0x6d, 0xb5);
const QColor BlueDark(0x1f, 0x4e, 0x8c);
const QColor BlueLight(0xa9, 0xc8, 0xec);
const QColor Green(0x2e, 0x9d, 0x57);
const QColor GreenDark(0x1f, 0x76, 0x40);
const QColor Red(0xd9, 0x44, 0x3b);
const QColor RedDark(0xa8, 0x2c, 0x25);
const QColor Amber(0xf4, 0xb4, 0x00);
const QColor AmberDark(0xc6, 0x8a, 0x00);
const QColor Folder(0xf2, 0xb3, 0x3d);
const QColor FolderDark(0xc9, 0x8a, 0x1c);
const QColor Slate(0x45, 0x5a, 0x64);
const QColor SlateLight(0x78, 0x90, 0x9c);
const QColor Screen(0xb9, 0xe4, 0xdc);
const QColor ScreenDark(0x1d, 0x2b, 0x33);
const QColor Trace(0x4d, 0xe0, 0xb0);
const QColor Gold(0xe8, 0xa3, 0x17);
const QColor GoldDark(0xa8, 0x72, 0x0a);
const QColor Teal(0x1a, 0x9a, 0xa0);
const QColor Purple(0x7e, 0x57, 0xc2);
} // namespace Colour

using Drawing = std::function<void(QPainter &)>;

// Round caps reach half the width past each end point, so a 2-unit line from x 11 to x 22 covers
// 10 to 23. Round joins keep corners of drawn paths from ending in points.
QPen pen(const QColor &colour, qreal width = 2)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// An invalid colour (a default QColor()) turns off that part: callers pass QColor() as the outline
// for fill-only shapes such as the lamps and dots. The pen and brush stay set on the painter
// afterwards, so each function that draws a raw path sets both itself.
void shape(QPainter &p, const QPainterPath &path, const QColor &fill, const QColor &outline, qreal width = 2)
{
    p.setPen(outline.isValid() ? pen(outline, width) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawPath(path);
}

// Returns a path rather than drawing, so callers can subtract, transform or merge it before it is
// painted; r is the same corner radius in both directions.
QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// Takes the centre and radius, not a bounding box: circle(26, 16, 5) covers x 21 to 31.
QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

// closeSubpath joins the last point back to the first, so the outline closes without repeating the
// first point in the list.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Sets only the pen; drawLine uses no brush, so the brush left on the painter does not matter
// here.
void line(QPainter &p, QPointF a, QPointF b, const QColor &colour, qreal width)
{
    p.setPen(pen(colour, width));
    p.drawLine(a, b);
}

// ---- symbols drawn in white on a coloured ground -------------------------------------------

void checkMark(QPainter &p, QPointF centre, qreal size, const QColor &colour, qreal width)
{
    // Three points relative to the centre, in half sizes: the left end, the low corner, the raised
    // right end. With size 8, s is 4 and the points are (-4, 0.2), (-1.2, 2.88) and (4, -2.6) from
    // the centre.
    const qreal s = size / 2;
    QPainterPath path;
    path.moveTo(centre + QPointF(-s, 0.05 * s));
    path.lineTo(centre + QPointF(-0.3 * s, 0.72 * s));
    path.lineTo(centre + QPointF(s, -0.65 * s));
    p.setPen(pen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The size is the side of the square the two diagonals span, so each stroke is about 1.41 times
// the size long: 6.5 in the badge gives diagonals of about 9.2.
void crossMark(QPainter &p, QPointF centre, qreal size, const QColor &colour, qreal width)
{
    const qreal s = size / 2;
    line(p, centre + QPointF(-s, -s), centre + QPointF(s, s), colour, width);
    line(p, centre + QPointF(-s, s), centre + QPointF(s, -s), colour, width);
}

void plusMark(QPainter &p, QPointF centre, qreal size, const QColor &colour, qreal width)
{
    const qreal s = size / 2;
    line(p, centre + QPointF(-s, 0), centre + QPointF(s, 0), colour, width);
    line(p, centre + QPointF(0, -s), centre + QPointF(0, s), colour, width);
}

void minusMark(QPainter &p, QPointF centre, qreal size, const QColor &colour, qreal width)
{
    line(p, centre + QPointF(-size / 2, 0), centre + QPointF(size / 2, 0), colour, width);
}

// A round badge in the lower right corner that marks what a command does to the main picture.
enum class Badge { Plus, Minus, Cross, Check };

// The badge's circle, centre 24.5 and radius 7, spans 17.5 to 31.5, inside the 32-unit grid; it is
// drawn after the main picture so it covers that corner, and its white ring parts it from what
// lies behind. Plus and Check take a green ground, Minus and Cross a red one.
void badge(QPainter &p, Badge kind)
{
    const QPointF centre(24.5, 24.5);
    const QColor ground = kind == Badge::Plus || kind == Badge::Check ? Colour::Green : Colour::Red;
    shape(p, circle(centre.x(), centre.y(), 7), ground, Colour::Paper, 1.5);
    switch (kind) {
    case Badge::Plus:
        plusMark(p, centre, 8, Colour::Paper, 2.5);
        break;
    case Badge::Minus:
        minusMark(p, centre, 8, Colour::Paper, 2.5);
        break;
    case Badge::Cross:
        crossMark(p, centre, 6.5, Colour::Paper, 2.5);
        break;
    case Badge::Check:
        checkMark(p, centre, 8, Colour::Paper, 2.5);
        break;
    }
}

// A thick arrow from one point to another, its head at the end.
void arrow(QPainter &p, QPointF from, QPointF to, const QColor &fill, const QColor &outline)
{
    // The arrow is built along the x axis from 0 to its length and then turned and moved into
    // place. QLineF::angle counts counter-clockwise with y up, so the painter, whose y runs down,
    // rotates by minus that angle. From (24, 2) to (24, 14): length 12, angle 270, rotate(-270)
    // points the x axis down; the shaft runs 4.5 units, the head 7.5 long and 12 wide, the shaft 5
    // wide.
    const QLineF axis(from, to);
    const qreal length = axis.length();
    const qreal head = 7.5, halfHead = 6, halfShaft = 2.5;
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(0, -halfShaft), QPointF(length - head, -halfShaft),
                               QPointF(length - head, -halfHead), QPointF(length, 0), QPointF(length - head, halfHead),
                               QPointF(length - head, halfShaft), QPointF(0, halfShaft)}));
    path.closeSubpath();
    QTransform placement;
    placement.translate(from.x(), from.y());
    placement.rotate(-axis.angle());
    shape(p, placement.map(path), fill, outline, 1.5);
}

// ---- objects --------------------------------------------------------------------------------

void document(QPainter &p, const QColor &paper = Colour::Paper, const QColor &outline = Colour::Frame)
{
    // The sheet runs x 7 to 26 and y 2 to 30 with its top right corner cut 6 units; the folded
    // corner is drawn second so it lies over the cut.
    shape(p, polygon({{7, 2}, {20, 2}, {26, 8}, {26, 30}, {7, 30}}), paper, outline);
    shape(p, polygon({{20, 2}, {20, 8}, {26, 8}}), Colour::PaperShade, outline);
}

void documentLines(QPainter &p, qreal top, int count, const QColor &colour)
{
    for (int i = 0; i < count; ++i)
        line(p, {11, top + 4 * i}, {i % 2 ? 18.0 : 22.0, top + 4 * i}, colour, 2);
}

// The back with its tab is drawn first in the dark colour, then the front flap over it; the flap
// is wider at its top edge (3 to 30) than at its foot (2 to 27). In drawOpen it covers the lower
// half of the sheet drawn before it.
void folder(QPainter &p)
{
    shape(p, polygon({{2, 7}, {11, 7}, {14, 10}, {27, 10}, {27, 27}, {2, 27}}), Colour::FolderDark, Colour::FolderDark);
    shape(p, polygon({{3, 14}, {30, 14}, {27, 27}, {2, 27}}), Colour::Folder, Colour::FolderDark);
}

// Order matters: body, shutter, the shutter's slot over it, then the label with two lines on top.
void floppy(QPainter &p)
{
    shape(p, polygon({{4, 3}, {24, 3}, {29, 8}, {29, 29}, {4, 29}}), Colour::Blue, Colour::BlueDark);
    shape(p, roundedRect(9, 3, 13, 9, 1), Colour::PaperShade, Colour::BlueDark, 1.5);
    shape(p, roundedRect(17, 5, 3, 5, 0.5), Colour::BlueDark, QColor());
    shape(p, roundedRect(8, 17, 17, 12, 1), Colour::Paper, Colour::BlueDark, 1.5);
    line(p, {11, 21}, {22, 21}, Colour::BlueLight, 1.5);
    line(p, {11, 25}, {22, 25}, Colour::BlueLight, 1.5);
}

// The control panel of an alarm system: a cabinet with a display and three lamps.
void device(QPainter &p, const QRectF &box)
{
    // Every size is in units of a 24th of the box width, so the panel keeps its proportions at any
    // size. For box (3, 3, 26, 26): unit is about 1.083, lamps at x 9.5, 16 and 22.5 on y about
    // 23.3, radius about 2.17; the screen is 42% of the box height.
    const qreal unit = box.width() / 24;
    shape(p, roundedRect(box.x(), box.y(), box.width(), box.height(), 2.5 * unit), Colour::Slate, Colour::Ink);
    const QRectF screen(box.x() + 3.5 * unit, box.y() + 3.5 * unit, box.width() - 7 * unit, box.height() * 0.42);
    shape(p, roundedRect(screen.x(), screen.y(), screen.width(), screen.height(), unit), Colour::Screen, QColor());
    const qreal lampY = box.bottom() - box.height() * 0.22;
    const QColor lamps[] = {Colour::Green, Colour::Amber, Colour::Red};
    for (int i = 0; i < 3; ++i)
        shape(p, circle(box.x() + (6 + 6 * i) * unit, lampY, 2 * unit), lamps[i], QColor());
}

// A key lying flat: a ring at the left, the blade and its bits to the right.
void key(QPainter &p, const QColor &fill = Colour::Gold, const QColor &outline = Colour::GoldDark)
{
    // Ring, blade and two bits are added to one path; winding fill and simplified() merge their
    // overlaps into a single outline, so the outline stroke runs only round the edge and not
    // across the joins. The white hole is drawn afterwards, at x 8 rather than the ring's 9.5.
    QPainterPath path;
    path.addEllipse(QPointF(9.5, 16), 7, 7);
    path.addRoundedRect(QRectF(14, 13.5, 16, 5), 1, 1);
    path.addRect(QRectF(22, 17, 3, 6));
    path.addRect(QRectF(26.5, 17, 3, 4.5));
    path.setFillRule(Qt::WindingFill);
    shape(p, path.simplified(), fill, outline, 1.5);
    shape(p, circle(8, 16, 2.6), Colour::Paper, outline, 1.5);
}

void gear(QPainter &p, QPointF centre, qreal outer, const QColor &fill, const QColor &outline)
{
    // 32 points round the centre in groups of four: the first two of each group at the outer
    // radius, the next two at the inner one, giving 8 teeth. Starting half a step before angle 0
    // centres a tooth on angle 0. With outer 14 the inner radius is 10.36; the added circle of
    // radius 4.48 is a second subpath that the default odd-even fill leaves as a hole.
    const int teeth = 8;
    const qreal inner = outer * 0.74;
    QPainterPath path;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = (i - 0.5) * M_PI * 2 / (teeth * 4);
        const qreal r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF point = centre + QPointF(std::cos(angle) * r, std::sin(angle) * r);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    path.addEllipse(centre, outer * 0.32, outer * 0.32);
    shape(p, path, fill, outline, 1.5);
}

void grid(QPainter &p, const QRectF &box, const QColor &header)
{
    // Four rows: the first is filled as the header; lines mark the tops of rows 2 and 3 only, the
    // header's fill marking row 1's edge. For box (2, 4, 28, 24): rows are 6 high, lines at y 16
    // and 22, and the column line at x 13.76 from y 10 down.
    shape(p, roundedRect(box.x(), box.y(), box.width(), box.height(), 1.5), Colour::Paper, Colour::Frame);
    const qreal rowHeight = box.height() / 4;
    shape(p, roundedRect(box.x() + 1, box.y() + 1, box.width() - 2, rowHeight - 1, 1), header, QColor());
    for (int row = 2; row < 4; ++row)
        line(p, {box.x() + 1, box.y() + row * rowHeight}, {box.right() - 1, box.y() + row * rowHeight}, Colour::Frame,
             1.2);
    const qreal column = box.x() + box.width() * 0.42;
    line(p, {column, box.y() + rowHeight}, {column, box.bottom() - 1}, Colour::Frame, 1.2);
}

void padlock(QPainter &p, const QRectF &body, const QColor &fill, const QColor &outline)
{
    // The shackle is stroked first and the body filled over it, which hides the shackle's feet.
    // With the body 12 wide, r is 3.6 and the pen 1.92; the arc box starts 5.76 above the body,
    // and sweeping -180 from the 180-degree point carries the arc over the top to the right-hand
    // leg.
    QPainterPath shackle;
    const qreal r = body.width() * 0.3;
    shackle.moveTo(body.center().x() - r, body.top());
    shackle.lineTo(body.center().x() - r, body.top() - r * 0.6);
    shackle.arcTo(QRectF(body.center().x() - r, body.top() - r * 1.6, 2 * r, 2 * r), 180, -180);
    shackle.lineTo(body.center().x() + r, body.top());
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(outline, body.width() * 0.16));
    p.drawPath(shackle);
    shape(p, roundedRect(body.x(), body.y(), body.width(), body.height(), 1.5), fill, outline, 1.5);
    shape(p, circle(body.center().x(), body.center().y() - 0.5, body.width() * 0.11), outline, QColor());
}

// A password field: an edit box holding three hidden characters.
void passwordField(QPainter &p)
{
    // Three dots at x 9, 16 and 23, centred in the box that runs from 2 to 30.
    shape(p, roundedRect(2, 9, 28, 14, 2.5), Colour::Paper, Colour::Purple);
    for (int i = 0; i < 3; ++i)
        shape(p, circle(9 + 7 * i, 16, 2.8), Colour::Purple, QColor());
}

// A sheet of a spreadsheet or text program, its letter on a coloured tab.
void officeDocument(QPainter &p, const QColor &colour, const QColor &dark, bool letterW)
{
    // The coloured tab spans x 2 to 19 and so overhangs the sheet's left edge at 7; the text lines
    // are the tab's colour at 150% lightness. letterW chooses a stroked W; otherwise a cross
    // stands as the letter X.
    document(p, Colour::Paper, dark);
    documentLines(p, 12, 4, colour.lighter(150));
    shape(p, roundedRect(2, 9, 17, 17, 2), colour, dark, 1.5);
    if (letterW) {
        QPainterPath w;
        w.moveTo(5, 13);
        w.lineTo(8, 22.5);
        w.lineTo(10.5, 15.5);
        w.lineTo(13, 22.5);
        w.lineTo(16, 13);
        p.setPen(pen(Colour::Paper, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(w);
    } else {
        crossMark(p, {10.5, 17.5}, 8, Colour::Paper, 2.4);
    }
}

void book(QPainter &p)
{
    // Cover, then the page block along the foot, then the spine line at x 9 over both.
    shape(p, roundedRect(5, 3, 22, 26, 2), Colour::Blue, Colour::BlueDark);
    shape(p, polygon({{9, 25}, {27, 25}, {27, 29}, {9, 29}}), Colour::Paper, Colour::BlueDark, 1.5);
    line(p, {9, 3.5}, {9, 25}, Colour::BlueDark, 1.5);
    // A question mark on the cover: the book answers questions.
    QPainterPath mark;
    // The arc's box spans x 14.5 to 21.5, so its 180-degree point is (14.5, 10.5), where the path
    // already stands; sweeping -230 runs over the top and past the right to the lower right, and
    // the line then drops to (18, 16.5) above the dot.
    mark.moveTo(14.5, 10.5);
    mark.arcTo(QRectF(14.5, 7, 7, 7), 180, -230);
    mark.lineTo(18, 16.5);
    p.setPen(pen(Colour::Paper, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    shape(p, circle(18, 20.3, 1.3), Colour::Paper, QColor());
}

// The CAN monitor: a screen showing the bits of a frame going by.
void monitor(QPainter &p)
{
    // The trace holds its level to each x in steps, then flips between low 18 and high 10. Two
    // equal entries flip twice at one x, so the trace leaves that level and comes straight back.
    // The 14 entries are an even count, so the trace ends low at x 27.
    shape(p, roundedRect(2, 4, 28, 20, 2), Colour::ScreenDark, Colour::Ink);
    QPainterPath trace;
    const qreal low = 18, high = 10;
    const qreal steps[] = {5, 8, 8, 11, 11, 15, 15, 18, 18, 20, 20, 24, 24, 27};
    trace.moveTo(5, low);
    bool up = false;
    for (qreal x : steps) {
        trace.lineTo(x, up ? high : low);
        up = !up;
        trace.lineTo(x, up ? high : low);
    }
    p.setPen(pen(Colour::Trace, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);
    shape(p, polygon({{13, 24}, {19, 24}, {20, 28}, {12, 28}}), Colour::SlateLight, Colour::Ink, 1.5);
    line(p, {9, 29}, {23, 29}, Colour::Ink, 2);
}

void wrench(QPainter &p)
{
    // Built round the origin: the head circle, the handle below it, then a rectangle cut from the
    // top of the head as the jaw's opening. rotate(-45) turns it counter-clockwise on screen, so
    // the handle runs to the lower right from the head at (11, 10).
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), 7, 7);
    path.addRoundedRect(QRectF(-2.8, 3, 5.6, 21), 2.5, 2.5);
    path.setFillRule(Qt::WindingFill);
    QPainterPath jaw;
    jaw.addRect(QRectF(-2.5, -9, 5, 8));
    QPainterPath body = path.simplified().subtracted(jaw);
    QTransform placement;
    placement.translate(11, 10);
    placement.rotate(-45);
    shape(p, placement.map(body), Colour::SlateLight, Colour::Ink, 1.8);
}

void screwdriver(QPainter &p)
{
    // Same placement idea as wrench but turned 45 degrees clockwise, so the handle lies to the
    // lower left of the tip at (21, 10); drawn before the wrench in drawService, which then
    // overlaps it.
    QTransform placement;
    placement.translate(21, 10);
    placement.rotate(45);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(-3.5, 8, 7, 13), 2.5, 2.5);
    QPainterPath shaft;
    shaft.addRect(QRectF(-1.2, -6, 2.4, 14));
    shape(p, placement.map(shaft), Colour::PaperShade, Colour::Ink, 1.5);
    shape(p, placement.map(handle), Colour::Red, Colour::RedDark, 1.5);
}

// Dot and stem scale with the radius: at r 14 the dot of radius 1.96 sits 6.3 above the centre and
// the stem is 3.36 wide.
void infoSign(QPainter &p, QPointF centre, qreal r, const QColor &ground)
{
    shape(p, circle(centre.x(), centre.y(), r), ground, QColor());
    shape(p, circle(centre.x(), centre.y() - r * 0.45, r * 0.14), Colour::Paper, QColor());
    line(p, centre + QPointF(0, -r * 0.12), centre + QPointF(0, r * 0.55), Colour::Paper, r * 0.24);
}

void questionSign(QPainter &p, QPointF centre, qreal r, const QColor &ground)
{
    shape(p, circle(centre.x(), centre.y(), r), ground, QColor());
    QPainterPath mark;
    const qreal a = r * 0.3;
    mark.moveTo(centre + QPointF(-a, -r * 0.28));
    // As in book, the arc starts at the point moveTo gave and sweeps clockwise over the top; 240
    // degrees here brings its end further round before the line down to the stem.
    mark.arcTo(QRectF(centre.x() - a, centre.y() - r * 0.58, 2 * a, 2 * a), 180, -240);
    mark.lineTo(centre + QPointF(0, r * 0.2));
    p.setPen(pen(Colour::Paper, r * 0.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    shape(p, circle(centre.x(), centre.y() + r * 0.5, r * 0.12), Colour::Paper, QColor());
}

// The triangle is stroked in its own fill colour with round joins, which rounds its corners and
// widens it by half the pen past the box: for box (7, 9, 50, 44) the pen is 4.5 wide, so the edges
// reach 2.25 beyond. The bar runs from 33% to 68% of the height, the dot sits at 84%.
void warningSign(QPainter &p, const QRectF &box)
{
    const qreal w = box.width(), h = box.height();
    QPainterPath triangle;
    triangle.moveTo(box.x() + w / 2, box.y());
    triangle.lineTo(box.right(), box.bottom());
    triangle.lineTo(box.x(), box.bottom());
    triangle.closeSubpath();
    p.setPen(QPen(Colour::Amber, w * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Colour::Amber);
    p.drawPath(triangle);
    const qreal x = box.x() + w / 2;
    line(p, {x, box.y() + h * 0.33}, {x, box.y() + h * 0.68}, Colour::Ink, w * 0.1);
    shape(p, circle(x, box.y() + h * 0.84, w * 0.06), Colour::Ink, QColor());
}

void errorSign(QPainter &p, QPointF centre, qreal r)
{
    // The cross spans 0.85 of the radius and its stroke is a fifth of it: at r 25, 21.25 across
    // with strokes 5 wide.
    shape(p, circle(centre.x(), centre.y(), r), Colour::Red, QColor());
    crossMark(p, centre, r * 0.85, Colour::Paper, r * 0.2);
}

// An alarm loop: a pair of wires leaving two terminals and closing through a detector.
void alarmLoop(QPainter &p)
{
    // The wire leaves the upper terminal at y 11, goes round the top, right and bottom sides, and
    // returns to the lower terminal at y 21; the detector at (26, 16) and the terminals are drawn
    // afterwards over it.
    QPainterPath wire;
    wire.moveTo(6, 11);
    wire.lineTo(6, 6);
    wire.lineTo(26, 6);
    wire.lineTo(26, 26);
    wire.lineTo(6, 26);
    wire.lineTo(6, 21);
    p.setPen(pen(Colour::Red, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wire);
    shape(p, circle(26, 16, 5), Colour::Paper, Colour::RedDark, 2);
    shape(p, circle(26, 16, 1.8), Colour::RedDark, QColor());
    shape(p, roundedRect(3, 11, 6, 3, 1), Colour::Ink, QColor());
    shape(p, roundedRect(3, 18, 6, 3, 1), Colour::Ink, QColor());
}

// A parameter: two sliders set to their values.
void sliders(QPainter &p)
{
    // The two knobs sit at different places on their tracks, x 19 on the upper and 11 on the
    // lower.
    shape(p, roundedRect(3, 5, 26, 22, 2.5), Colour::Paper, Colour::Frame);
    line(p, {7, 12}, {25, 12}, Colour::BlueLight, 2.2);
    line(p, {7, 20}, {25, 20}, Colour::BlueLight, 2.2);
    shape(p, circle(19, 12, 3.2), Colour::Blue, Colour::BlueDark, 1.3);
    shape(p, circle(11, 20, 3.2), Colour::Blue, Colour::BlueDark, 1.3);
}

// A list item: one chosen value.
void listItem(QPainter &p)
{
    // A hollow ring with a filled centre, like a chosen radio button.
    shape(p, circle(16, 16, 9), Colour::Paper, Colour::Teal, 2.2);
    shape(p, circle(16, 16, 4.5), Colour::Teal, QColor());
}

// The emblem of the program: a shield with a flame, the fire and the security sides of the system.
void emblem(QPainter &p, const QRectF &box)
{
    // at() maps fractions of the box to points, so the emblem fills any box it is given, as the 62
    // by 78 box of the About picture and the 26 by 30 box of the program icons. The shield's
    // curves are mirrored about 0.5 (0.68 against 0.32, 0.84 against 0.16).
    const qreal w = box.width(), h = box.height();
    auto at = [&](qreal x, qreal y) { return QPointF(box.x() + x * w, box.y() + y * h); };
    QPainterPath shield;
    shield.moveTo(at(0.5, 0.02));
    shield.cubicTo(at(0.68, 0.12), at(0.84, 0.14), at(0.97, 0.13));
    shield.cubicTo(at(0.98, 0.55), at(0.82, 0.82), at(0.5, 0.98));
    shield.cubicTo(at(0.18, 0.82), at(0.02, 0.55), at(0.03, 0.13));
    shield.cubicTo(at(0.16, 0.14), at(0.32, 0.12), at(0.5, 0.02));
    QLinearGradient ground(at(0, 0), at(0, 1));
    ground.setColorAt(0, Colour::Blue);
    ground.setColorAt(1, Colour::BlueDark);
    // NoPen stays set for the flame and the core that follow, so none of the three shapes has an
    // outline.
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawPath(shield);
    QPainterPath flame;
    flame.moveTo(at(0.5, 0.8));
    flame.cubicTo(at(0.3, 0.8), at(0.24, 0.62), at(0.3, 0.52));
    flame.cubicTo(at(0.34, 0.58), at(0.38, 0.6), at(0.41, 0.6));
    flame.cubicTo(at(0.36, 0.45), at(0.44, 0.32), at(0.54, 0.24));
    flame.cubicTo(at(0.54, 0.36), at(0.62, 0.42), at(0.68, 0.5));
    flame.cubicTo(at(0.78, 0.64), at(0.7, 0.8), at(0.5, 0.8));
    // The fire gradient runs from the flame's top at 0.24 to its foot at 0.8; the core is drawn
    // last, over the flame.
    QLinearGradient fire(at(0, 0.24), at(0, 0.8));
    fire.setColorAt(0, QColor(0xff, 0xc1, 0x4d));
    fire.setColorAt(1, QColor(0xf0, 0x5a, 0x28));
    p.setBrush(fire);
    p.drawPath(flame);
    QPainterPath core;
    core.moveTo(at(0.5, 0.77));
    core.cubicTo(at(0.41, 0.77), at(0.39, 0.67), at(0.44, 0.6));
    core.cubicTo(at(0.47, 0.64), at(0.5, 0.62), at(0.52, 0.52));
    core.cubicTo(at(0.6, 0.6), at(0.62, 0.77), at(0.5, 0.77));
    p.setBrush(QColor(0xff, 0xf1, 0xc2));
    p.drawPath(core);
}

// The name ТОРНЕЛ, each letter built from bars and rings.
void wordmark(QPainter &p, QPointF origin, qreal height, const QColor &colour)
{
    // Every size comes from the height: stroke 20%, letter width 72%, gap 20%. At height 32:
    // stroke 6.4, width 23.04, gap 6.4; the six advances sum to 5.98 widths and five gaps, about
    // 169.8, so from x 104 the word ends near 273.8.
    const qreal stroke = height * 0.2, width = height * 0.72, gap = height * 0.2;
    QPainterPath letters;
    qreal x = origin.x();
    const qreal y = origin.y();
    // All letters go into one path; its winding fill, set at the end, fills overlapping bars
    // solid, where the default odd-even fill would leave their overlaps as holes.
    auto bar = [&](qreal left, qreal top, qreal w, qreal h) { letters.addRect(QRectF(left, top, w, h)); };
    // Т
    bar(x, y, width, stroke);
    bar(x + (width - stroke) / 2, y, stroke, height);
    x += width + gap;
    // О
    {
        QPainterPath ring;
        // О is 1.08 widths wide; the hole is inset by one stroke on every side, and subtracting it
        // leaves the ring.
        ring.addRoundedRect(QRectF(x, y, width * 1.08, height), width * 0.5, height * 0.48);
        QPainterPath hole;
        hole.addRoundedRect(QRectF(x + stroke, y + stroke, width * 1.08 - 2 * stroke, height - 2 * stroke),
                            width * 0.32, height * 0.3);
        letters.addPath(ring.subtracted(hole));
        x += width * 1.08 + gap;
    }
    // Р
    {
        bar(x, y, stroke, height);
        QPainterPath bowl;
        const qreal bowlHeight = height * 0.6;
        bowl.addRoundedRect(QRectF(x, y, width, bowlHeight), bowlHeight * 0.5, bowlHeight * 0.5);
        QPainterPath hole;
        hole.addRoundedRect(QRectF(x + stroke, y + stroke, width - 2 * stroke, bowlHeight - 2 * stroke),
                            bowlHeight * 0.2, bowlHeight * 0.2);
        letters.addPath(bowl.subtracted(hole));
        x += width + gap;
    }
    // Н
    bar(x, y, stroke, height);
    bar(x + width - stroke, y, stroke, height);
    bar(x, y + (height - stroke) / 2, width, stroke);
    x += width + gap;
    // Е
    bar(x, y, stroke, height);
    bar(x, y, width * 0.9, stroke);
    bar(x, y + (height - stroke) / 2, width * 0.8, stroke);
    bar(x, y + height - stroke, width * 0.9, stroke);
    x += width * 0.9 + gap;
    // Л
    {
        // The top bar starts a quarter width in, where the leg begins; the leg's two curves, one
        // stroke apart, sweep from there down to the bottom left corner.
        bar(x + width * 0.25, y, width * 0.75, stroke);
        bar(x + width - stroke, y, stroke, height);
        QPainterPath leg;
        leg.moveTo(x + width * 0.25, y);
        leg.lineTo(x + width * 0.25 + stroke, y);
        leg.cubicTo(x + width * 0.25 + stroke, y + height * 0.7, x + stroke * 0.6, y + height, x, y + height);
        leg.lineTo(x, y + height - stroke);
        leg.cubicTo(x + stroke * 0.4, y + height - stroke, x + width * 0.25, y + height * 0.6, x + width * 0.25, y);
        letters.addPath(leg);
    }
    letters.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(letters);
}

// ---- the lists ----------------------------------------------------------------------------

void drawNew(QPainter &p)
{
    // Each function in the lists below draws on the 32-unit grid; render scales it to the list's
    // size.
    document(p);
    documentLines(p, 13, 3, Colour::BlueLight);
    badge(p, Badge::Plus);
}

void drawOpen(QPainter &p)
{
    document(p);
    documentLines(p, 8, 2, Colour::BlueLight);
    folder(p);
}

// Read: the configuration comes out of the device; write: it goes into it.
void drawRead(QPainter &p)
{
    device(p, QRectF(2, 2, 20, 20));
    arrow(p, {15, 17}, {29, 30}, Colour::Green, Colour::GreenDark);
}

void drawWrite(QPainter &p)
{
    device(p, QRectF(2, 2, 20, 20));
    arrow(p, {30, 30}, {16, 17}, Colour::Amber, Colour::AmberDark);
}

void drawKeyRead(QPainter &p)
{
    key(p);
    arrow(p, {24, 2}, {24, 14}, Colour::Green, Colour::GreenDark);
}

void drawKeyWrite(QPainter &p)
{
    key(p);
    arrow(p, {24, 14}, {24, 2}, Colour::Amber, Colour::AmberDark);
}

void drawTable(QPainter &p)
{
    // The table fills nearly the whole grid; drawKeyTable and drawPasswordTable shrink it to 24 by
    // 22 to leave room for their corner pictures.
    grid(p, QRectF(2, 4, 28, 24), Colour::Blue);
}

void drawKeyTable(QPainter &p)
{
    grid(p, QRectF(2, 2, 24, 22), Colour::Gold);
    // save and restore keep the shift and 0.7 scale to the small key: its ring and blade, x 2.5 to
    // 30 and y 9 to 23, land at about x 9.8 to 29 and y 20.3 to 30.1, over the table's lower right
    // corner.
    p.save();
    p.translate(8, 14);
    p.scale(0.7, 0.7);
    key(p);
    p.restore();
}

void drawPasswordTable(QPainter &p)
{
    grid(p, QRectF(2, 2, 24, 22), Colour::Purple);
    padlock(p, QRectF(18, 19, 12, 11), Colour::Amber, Colour::AmberDark);
}

void drawMasterKey(QPainter &p)
{
    // The key is red here; the crown of seven points sits above the ring, which spans x 2.5 to
    // 16.5.
    key(p, Colour::Red, Colour::RedDark);
    // A crown over the ring marks the master key.
    shape(p, polygon({{3, 7}, {3, 1}, {6.5, 4}, {9.5, 0.5}, {12.5, 4}, {16, 1}, {16, 7}}), Colour::Amber,
          Colour::AmberDark, 1.3);
    badge(p, Badge::Plus);
}

void drawKey(QPainter &p)
{
    key(p);
}

void drawKeyAdd(QPainter &p)
{
    key(p);
    badge(p, Badge::Plus);
}

void drawKeyRemove(QPainter &p)
{
    key(p);
    badge(p, Badge::Cross);
}

void drawSettings(QPainter &p)
{
    gear(p, {16, 16}, 14, Colour::SlateLight, Colour::Ink);
}

void drawService(QPainter &p)
{
    screwdriver(p);
    wrench(p);
}

void drawWord(QPainter &p)
{
    officeDocument(p, Colour::Blue, Colour::BlueDark, true);
}

void drawExcel(QPainter &p)
{
    officeDocument(p, Colour::Green, Colour::GreenDark, false);
}

void drawAbout(QPainter &p)
{
    infoSign(p, {16, 16}, 14, Colour::Blue);
}

void drawDevice(QPainter &p)
{
    device(p, QRectF(3, 3, 26, 26));
}

// The main menu and the page tabs (16 x 16).
const Drawing MenuList[] = {drawNew, drawOpen,    floppy,    drawRead,      drawWrite,
                            book,    drawKey,     drawTable, passwordField, drawSettings,
                            monitor, drawService, drawWord,  drawExcel,     drawAbout};

// The tool bars of the main window and of the key and password pages (32 x 32).
const Drawing ToolBarList[] = {drawNew,       drawOpen,    floppy,        drawRead,     drawWrite,
                               book,          drawKeyAdd,  drawKeyRemove, drawSettings, monitor,
                               drawMasterKey, drawService, drawKeyRead,   drawKeyWrite, drawWord};

// The catalogue trees (24 x 24), one image per kind of node.
const Drawing TreeList[] = {drawDevice,        drawTable, sliders,   listItem,     drawKeyTable,
                            drawPasswordTable, drawKey,   alarmLoop, passwordField};

// Small glyphs of buttons with pictures (16 x 16), by name.
struct NamedDrawing {
    // The name becomes the file name: buttons/ok.png and so on.
    const char *name;
    Drawing draw;
};

void drawCardReader(QPainter &p)
{
    // A card with a gold chip; the three arcs, radii 4, 7.5 and 11 round (14, 14), each span -40
    // to +40 degrees (drawArc counts in sixteenths of a degree), and the green arrow points down
    // at x 24.
    shape(p, roundedRect(2, 7, 20, 14, 2.5), Colour::Paper, Colour::Blue);
    shape(p, roundedRect(5, 10, 5, 4, 1), Colour::Gold, Colour::GoldDark, 1);
    for (int i = 0; i < 3; ++i) {
        p.setPen(pen(Colour::Blue, 1.6));
        p.setBrush(Qt::NoBrush);
        const qreal r = 4 + 3.5 * i;
        p.drawArc(QRectF(14 - r, 14 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
    arrow(p, {24, 13}, {24, 30}, Colour::Green, Colour::GreenDark);
}

const NamedDrawing ButtonList[] = {
    {"ok",
     [](QPainter &p) {
         // Buttons render at 16 pixels, half the grid, so these 5-unit strokes come out 2.5 pixels
         // wide.
         checkMark(p, {16, 16}, 24, Colour::Green, 5);
     }},
    {"cancel",
     [](QPainter &p) {
         crossMark(p, {16, 16}, 18, Colour::Red, 5);
     }},
    {"yes",
     [](QPainter &p) {
         checkMark(p, {16, 16}, 24, Colour::Green, 5);
     }},
    {"no",
     [](QPainter &p) {
         // A ring with a diagonal bar; the invalid fill leaves the ring hollow.
         shape(p, circle(16, 16, 11), QColor(), Colour::Red, 4.5);
         line(p, {8.5, 8.5}, {23.5, 23.5}, Colour::Red, 4.5);
     }},
    {"apply",
     [](QPainter &p) {
         checkMark(p, {16, 16}, 24, Colour::Green, 5);
     }},
    {"select",
     [](QPainter &p) {
         arrow(p, {3, 16}, {29, 16}, Colour::Blue, Colour::BlueDark);
     }},
    {"readcode", drawCardReader},
    {"close",
     [](QPainter &p) {
         shape(p, roundedRect(4, 3, 16, 26, 1.5), Colour::PaperShade, Colour::Ink);
         arrow(p, {13, 16}, {30, 16}, Colour::Red, Colour::RedDark);
     }},
    {"search",
     [](QPainter &p) {
         line(p, {19, 19}, {28, 28}, Colour::Ink, 5);
         shape(p, circle(13, 13, 9), Colour::BlueLight, Colour::Ink, 3);
     }},
};

// The message box's four kinds (64 x 64, JPEG), drawn in pixels on white.
struct Dialog {
    // Same as NamedDrawing: the name gives the file dialog/<name>.jpg.
    const char *name;
    Drawing draw;
};

const Dialog DialogList[] = {
    {"warning", [](QPainter &p) { warningSign(p, QRectF(7, 9, 50, 44)); }},
    {"error",
     [](QPainter &p) {
         // Dialog pictures are not passed through render, so these coordinates are pixels of the
         // 64 by 64 image, not units of the 32 grid.
         errorSign(p, {32, 32}, 25);
     }},
    {"information",
     [](QPainter &p) {
         infoSign(p, {32, 32}, 25, Colour::Blue);
     }},
    {"confirmation",
     [](QPainter &p) {
         questionSign(p, {32, 32}, 25, Colour::Teal);
     }},
};

// ---- rendering ----------------------------------------------------------------------------

QImage render(const Drawing &draw, int size)
{
    // Transparent ground so icons sit on any background; scaling by size/32 maps the grid onto the
    // image, so at 24 pixels a 2-unit stroke is 1.5 pixels and at 16 it is 1.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return image;
}

// Under the mouse a tool button's picture lightens.
QImage hot(const QImage &normal)
{
    // Converting to non-premultiplied ARGB32 makes each channel the true colour, so lifting it
    // does not depend on alpha. lift moves a channel 30% of the way to 255: 0x2f (47) becomes 47 +
    // 208 * 30 / 100 = 109. Alpha is kept.
    QImage image = normal.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            auto lift = [](int v) { return v + (255 - v) * 30 / 100; };
            row[x] = qRgba(lift(qRed(c)), lift(qGreen(c)), lift(qBlue(c)), qAlpha(c));
        }
    }
    return image;
}

// A disabled command shows its picture flat grey and faint.
QImage disabled(const QImage &normal)
{
    // Greys run from 150 for black to 240 for white, so no part stays dark; alpha drops to 80%,
    // 255 becoming 204. Fully transparent pixels stay transparent.
    QImage image = normal.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            const int grey = 150 + qGray(c) * 90 / 255;
            row[x] = qRgba(grey, grey, grey, qAlpha(c) * 80 / 100);
        }
    }
    return image;
}

// The About window's picture; its labels stand on the light parts.
QImage aboutPicture()
{
    // RGB32 has no alpha, which JPEG cannot keep anyway; the gradient fill covers every pixel.
    QImage image(350, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, 300);
    ground.setColorAt(0, QColor(0xff, 0xff, 0xff));
    ground.setColorAt(0.7, QColor(0xf1, 0xf5, 0xfb));
    ground.setColorAt(1, QColor(0xdc, 0xe7, 0xf5));
    p.fillRect(image.rect(), ground);

    // A faint bus of linked devices across the right-hand side.
    p.setOpacity(0.12);
    line(p, {250, 182}, {340, 182}, Colour::Blue, 2);
    // Three panels at x 266, 294 and 322, each 18 wide from x minus 9; each drop runs from the bus
    // at y 182 up to the panel's foot at 172. The opacity of 0.12 is reset to 1 before the emblem.
    for (int i = 0; i < 3; ++i) {
        const qreal x = 266 + 28 * i;
        line(p, {x, 182}, {x, 172}, Colour::Blue, 2);
        device(p, QRectF(x - 9, 152, 18, 20));
    }
    p.setOpacity(1);

    emblem(p, QRectF(22, 10, 62, 78));
    wordmark(p, QPointF(104, 12), 32, Colour::BlueDark);

    // The gradient fades from blue to fully transparent blue across x 16 to 334, so both rules
    // fade out to the right.
    QLinearGradient rule(16, 0, 334, 0);
    rule.setColorAt(0, Colour::Blue);
    rule.setColorAt(1, QColor(0x2f, 0x6d, 0xb5, 0));
    p.fillRect(QRectF(16, 104, 318, 2), rule);
    p.fillRect(QRectF(16, 222, 318, 1), rule);
    return image;
}

// mkpath creates subfolders such as toolbar/hot first; quality -1 leaves the format's default. A
// failure is reported and returned, and the caller carries on with the rest.
bool save(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    QDir().mkpath(QFileInfo(path).path());
    if (image.save(path, format, quality))
        return true;
    std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // QGuiApplication takes the Qt options it knows out of argc and argv, so the count is checked
    // after it is built.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QStringList files;
    bool ok = true;
    // save runs before the && so every file is attempted even after a failure; the name joins the
    // list whether or not the file was written.
    auto write = [&](const QImage &image, const QString &name, const char *format, int quality = -1) {
        ok = save(image, out + '/' + name, format, quality) && ok;
        files << name;
    };

    for (const Dialog &dialog : DialogList) {
        // White ground because JPEG keeps no alpha; p.end() finishes the painting before the image
        // is saved.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Colour::Paper);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        dialog.draw(p);
        p.end();
        write(image, QStringLiteral("dialog/%1.jpg").arg(dialog.name), "JPEG", 95);
    }
    write(aboutPicture(), QStringLiteral("about.jpg"), "JPEG", 92);

    // A picture's position in its list becomes its file number (menu/0.png is drawNew), so
    // inserting an entry renumbers every one after it.
    for (int i = 0; i < int(std::size(MenuList)); ++i)
        write(render(MenuList[i], 16), QStringLiteral("menu/%1.png").arg(i), "PNG");
    // The hot and disabled pictures are made from the same 32-pixel rendering, so the three states
    // always match.
    for (int i = 0; i < int(std::size(ToolBarList)); ++i) {
        const QImage normal = render(ToolBarList[i], 32);
        write(normal, QStringLiteral("toolbar/normal/%1.png").arg(i), "PNG");
        write(hot(normal), QStringLiteral("toolbar/hot/%1.png").arg(i), "PNG");
        write(disabled(normal), QStringLiteral("toolbar/disabled/%1.png").arg(i), "PNG");
    }
    for (int i = 0; i < int(std::size(TreeList)); ++i)
        write(render(TreeList[i], 24), QStringLiteral("tree/%1.png").arg(i), "PNG");
    for (const NamedDrawing &button : ButtonList)
        write(render(button.draw, 16), QStringLiteral("buttons/%1.png").arg(button.name), "PNG");
    // One emblem drawing rendered at four sizes; its box, 26 by 30 at (3, 1), leaves a margin
    // inside the 32-unit grid.
    for (int size : {16, 32, 48, 64}) {
        const Drawing draw = [](QPainter &p) { emblem(p, QRectF(3, 1, 26, 30)); };
        write(render(draw, size), QStringLiteral("app/%1.png").arg(size), "PNG");
    }

    // The resource list goes last: the build takes its date as the date of the whole set.
    QFile qrc(out + "/pictures.qrc");
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream list(&qrc);
    // File paths in the list are relative to the output folder, where the list itself is written,
    // and take the /pictures prefix.
    list << "<RCC>\n  <qresource prefix=\"/pictures\">\n";
    for (const QString &file : files)
        list << "    <file>" << file << "</file>\n";
    list << "  </qresource>\n</RCC>\n";
    // An image that failed to save makes the run fail even though the list was written.
    return ok ? 0 : 1;
}
