#pragma once

class QWidget;

// Windows draws a bold text in a bitmap face that has no bold of its own twice, one pixel apart,
// each character one pixel wider; Qt draws such a face as it is, regular. MS Sans Serif is one.
namespace BitmapBold {

// Draws the widget's text so when its font asks for bold and the face cannot give it. Call it
// once the widget has its font; the font may change size afterwards.
void apply(QWidget &widget);

} // namespace BitmapBold
