/*
 * Makes a bold request visible on a bitmap face that has no bold of its own. The check picks out
 * such fonts. apply then widens each character by one pixel of letter spacing and installs an
 * effect that paints the widget's rendering twice, the second copy one pixel to the right.
 */
#include "platform/BitmapBold.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace BitmapBold {

namespace {

// Qt thickens outlines by itself; only a bitmap face without a bold is left regular.
bool drawnRegular(const QFont &font)
{
    if (!font.bold())
        return false;
    const QFontInfo face(font);
    return !QFontDatabase::isSmoothlyScalable(face.family(), face.styleName()) &&
           QFontDatabase::weight(face.family(), face.styleName()) < QFont::DemiBold;
}

class Overstrike : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    // One extra column on the right holds the shifted copy.
    QRectF boundingRectFor(const QRectF &rect) const override { return rect.adjusted(0, 0, 1, 0); }

protected:
    void draw(QPainter *painter) override
    {
        QPoint at;
        const QPixmap drawn = sourcePixmap(Qt::LogicalCoordinates, &at, NoPad);
        painter->drawPixmap(at, drawn);
        // The second copy, one pixel right, thickens every stroke.
        painter->drawPixmap(at + QPoint(1, 0), drawn);
    }
};

} // namespace

void apply(QWidget &widget)
{
    if (!drawnRegular(widget.font()))
        return;
    QFont wider = widget.font();
    wider.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    widget.setFont(wider);
    widget.setGraphicsEffect(new Overstrike(&widget));
}

} // namespace BitmapBold
