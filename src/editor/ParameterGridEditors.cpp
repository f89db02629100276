#include "editor/ParameterGridEditors.h"

#include "editor/ParameterGrid.h"
#include "editor/SpinButton.h"
#include "platform/Ownership.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QFont tahoma(int points)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    return font;
}

// Flat, with a single border and no 3-D look.
constexpr auto FlatEditStyle = "QLineEdit { border: 1px solid palette(dark); }";

} // namespace

namespace ParameterGridEditors {

void create(ParameterGrid *grid, int pageNumber)
{
    const QString number = QString::number(pageNumber);
    // Editors sit on the grid's client area, where the cell rectangles are measured.
    QWidget *client = grid->viewport();

    auto *text = Ownership::create<QLineEdit>(grid, client, QStringLiteral("edit") + number);
    text->setFont(tahoma(10));
    text->setStyleSheet(QLatin1String(FlatEditStyle));
    text->resize(121, text->height());
    text->hide();

    auto *list = Ownership::create<QComboBox>(grid, client, QStringLiteral("cb") + number);
    list->setFont(tahoma(8));
    list->setEditable(false);
    list->setCurrentIndex(-1);
    list->hide();

    auto *numeric = Ownership::create<QLineEdit>(grid, client, QStringLiteral("medit") + number);
    numeric->setFont(tahoma(10));
    numeric->setStyleSheet(QLatin1String(FlatEditStyle));
    numeric->resize(121, 25);
    numeric->hide();

    auto *upDown = Ownership::create<SpinButton>(grid, client, QStringLiteral("ud") + number);
    upDown->hide();
}

} // namespace ParameterGridEditors
