/*
 * Table of configuration parameters: column 0 holds the row captions and columns 1 to valueColumns
 * hold the value cells. ParameterGridModel owns the rows and gives each row exactly as many cells
 * as there are value columns. ParameterGridDelegate paints every cell itself, using laid-out texts
 * it caches. ParameterGrid is a QTableView with fixed sizes and no editing or selection of its
 * own: mouse and navigation keys go out as signals for the form to handle. The grid also keeps a
 * record of the one cell editor open on it and a caption column width that only grows.
 */
#include "editor/ParameterGrid.h"

#include "platform/Tahoma.h"
#include "platform/TextWidths.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QtMath>
#include <utility>

namespace {

// The header of the caption column; the value columns have no header text.
const QString CaptionColumnTitle = QStringLiteral("Конфигурационные параметры");

// Rows are shaded by the parity of their index: even rows white, odd rows light grey.
const QColor EvenRowColour(0xFF, 0xFF, 0xFF);
const QColor OddRowColour(0xF0, 0xF0, 0xF0);
const QColor CurrentCellPen(0x00, 0x00, 0x80);
const QColor CurrentCellFill(0xA0, 0xA0, 0xFF);

// The pixels from `from` to `to`, both ends in, on one row or one column.
QRect straightLine(QPoint from, QPoint to)
{
    // Both corners are put in order so a line can run either way, and a rectangle built from two
    // points includes both of them. For example, (5,9) to (2,9) gives x from 2 to 5, which is four
    // pixels.
    return QRect(QPoint(qMin(from.x(), to.x()), qMin(from.y(), to.y())),
                 QPoint(qMax(from.x(), to.x()), qMax(from.y(), to.y())));
}

// Two straight one-pixel lines meeting at `corner`: the same pixels as a polyline through the
// three points in a one-pixel pen of `colour`. Filled as rectangles, which costs a fraction of
// stroking a line: every cell draws two or four of them.
void drawCorner(QPainter *painter, const QColor &colour, QPoint from, QPoint corner, QPoint to)
{
    painter->fillRect(straightLine(from, corner), colour);
    painter->fillRect(straightLine(corner, to), colour);
}

} // namespace

// A negative count becomes 0, so the model always has at least the caption column.
ParameterGridModel::ParameterGridModel(int valueColumns, QObject *parent)
    : QAbstractTableModel(parent), valueColumns_(qMax(valueColumns, 0))
{
}

void ParameterGridModel::setRows(std::vector<GridRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    // Every row gets exactly valueColumns_ cells: extra cells are dropped and missing ones are
    // default-built. Because of this, cell() can index a row's cells once the column is in range.
    for (GridRow &row : rows_)
        row.cells.resize(std::size_t(valueColumns_));
    endResetModel();
}

const GridRow *ParameterGridModel::row(int row) const
{
    return row >= 0 && std::size_t(row) < rows_.size() ? &rows_[std::size_t(row)] : nullptr;
}

const GridCell *ParameterGridModel::cell(int row, int column) const
{
    const GridRow *found = this->row(row);
    // Column 0 is the caption and has no cell. Value column c maps to cells[c - 1], so column 3 is
    // cells[2].
    if (!found || column < 1 || column > valueColumns_)
        return nullptr;
    return &found->cells[std::size_t(column - 1)];
}

bool ParameterGridModel::setCellText(int row, int column, const QString &text)
{
    // An unknown cell gives false and sends no signal.
    if (!cell(row, column))
        return false;
    rows_[std::size_t(row)].cells[std::size_t(column - 1)].text = text;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
    return true;
}

bool ParameterGridModel::setPickedItem(int row, int column, const QString &name, const QString &value)
{
    if (!cell(row, column))
        return false;
    // The cell keeps the picked value together with the name it was shown as. HeldValue gives the
    // value back only while the cell's text is still that name.
    GridCell &picked = rows_[std::size_t(row)].cells[std::size_t(column - 1)];
    picked.held = value;
    picked.heldShownAs = name;
    picked.heldPicked = true;
    return setCellText(row, column, name);
}

int ParameterGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ParameterGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : valueColumns_ + 1;
}

QVariant ParameterGridModel::data(const QModelIndex &index, int role) const
{
    const GridRow *found = row(index.row());
    if (!found)
        return {};
    // The caption column answers only the display role: it has no image and no alignment.
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(found->caption) : QVariant();
    const GridCell *value = cell(index.row(), index.column());
    if (!value)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return value->text;
    case ImageRole:
        return value->image;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ParameterGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? CaptionColumnTitle : QString();
    if (role == Qt::TextAlignmentRole)
        return int((section == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ParameterGridModel::flags(const QModelIndex &index) const
{
    // No cell is ever editable in the view itself: the cell editors are the program's own widgets,
    // placed over the grid.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

ParameterGridDelegate::ParameterGridDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

void ParameterGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Cells are drawn whole by the program; the grid's own selection never shows.
    const QRect cell = option.rect;
    const int x = cell.left();
    const int top = cell.top();
    const int width = cell.width();
    const int height = cell.height();
    const int bottom = top + height - 1;
    const QPalette &palette = option.palette;
    const QString text = index.data(Qt::DisplayRole).toString();

    // The painter's state is put back by hand: saving it for every cell costs more than the cell.
    const QPen viewPen = painter->pen();
    const QBrush viewBrush = painter->brush();
    const auto restore = qScopeGuard([&] {
        painter->setPen(viewPen);
        painter->setBrush(viewBrush);
    });
    // Every cell is first filled with its row shade, which covers whatever the view drew there.
    painter->fillRect(cell, index.row() % 2 == 0 ? EvenRowColour : OddRowColour);
    if (painter->font() != option.font)
        painter->setFont(option.font);

    // The caption column is drawn as a button face. Its last pixel column keeps the row shade, and
    // its shadow lines run one pixel inside the right edge.
    if (index.column() == 0) {
        // A raised button: face, shadow right and below, highlight left and above.
        painter->fillRect(QRect(x, top, width - 1, height), palette.color(QPalette::Button));
        drawCorner(painter, palette.color(QPalette::Dark), QPoint(x, bottom), QPoint(x + width - 2, bottom),
                   QPoint(x + width - 2, top - 1));
        drawCorner(painter, palette.color(QPalette::Light), QPoint(x, bottom), QPoint(x, top),
                   QPoint(x + width - 2, top));
        painter->setPen(palette.color(QPalette::WindowText));
        painter->drawStaticText(QPoint(x + 5, top + (height - option.fontMetrics.height()) / 2),
                                laidOut(text, option.font));
        return;
    }

    const QColor gridColour = palette.color(QPalette::Dark);
    // The grid line runs along the bottom and the right edge of the value cell. It goes up to the
    // pixel above the cell's top, which is on the bottom line of the row above.
    drawCorner(painter, gridColour, QPoint(x, bottom), QPoint(x + width - 1, bottom), QPoint(x + width - 1, top - 1));

    QColor textColour(Qt::black);
    // With a one-pixel pen, this outline ends one pixel before the right and bottom grid lines.
    const QRect frame(x, top, width - 2, height - 2);
    if (index.data(ParameterGridModel::ImageRole).toInt() == GridCell::NotRead) {
        painter->setPen(gridColour);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
        textColour = palette.color(QPalette::Shadow);
    }
    // The current-cell frame is drawn after the not-read outline, so it covers that outline.
    if (currentCell_ && currentCell_(index.row(), index.column())) {
        painter->setPen(CurrentCellPen);
        painter->setBrush(CurrentCellFill);
        painter->drawRect(frame);
    }
    const QStaticText &laid = laidOut(text, option.font);
    const int textWidth = qCeil(laid.size().width());
    // Text as wide as the cell or wider is not drawn at all. For example, a text 60 pixels wide in
    // a 60-pixel cell shows nothing; a 30-pixel text in an 80-pixel cell starts at x + 25.
    if (textWidth < width) {
        painter->setPen(textColour);
        painter->drawStaticText(QPoint(x + (width - textWidth) / 2, top + (height - option.fontMetrics.height()) / 2),
                                laid);
    }
}

const QStaticText &ParameterGridDelegate::laidOut(const QString &text, const QFont &font)
{
    // The cache holds laid-out texts for one font only: a new font clears it, and when it reaches
    // MaxLaidOutTexts it is cleared whole. Callers use the returned reference before calling
    // again.
    static QHash<QString, QStaticText> laidOutTexts;
    static QFont laidOutFont;
    if (font != laidOutFont) {
        laidOutTexts.clear();
        laidOutFont = font;
    }
    auto found = laidOutTexts.constFind(text);
    if (found != laidOutTexts.constEnd())
        return *found;
    if (laidOutTexts.size() >= MaxLaidOutTexts)
        laidOutTexts.clear();
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    return *laidOutTexts.insert(text, laid);
}

ParameterGrid::ParameterGrid(int valueColumns, int columnWidth, QWidget *parent)
    : QTableView(parent), model_(new ParameterGridModel(valueColumns, this)), delegate_(new ParameterGridDelegate(this))
{
    setFont(Tahoma::font(10));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setShowGrid(false);
    setWordWrap(false);
    // Single row selection with no edit triggers: the arrow keys, Enter and Space are taken in
    // keyPressEvent before the view could act on them.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(delegate_);

    // Fixed sizes throughout: no column or row is ever measured from its contents, which
    // keeps large grids fast.
    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is the font height plus four pixels.
    rows->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView *columns = horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setMinimumSectionSize(0);
    // Value columns take the width given, where 0 is allowed and negative widths become 0.
    columns->setDefaultSectionSize(qMax(columnWidth, 0));
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setStretchLastSection(false);

    setModel(model_);
    // setModel resets the header sections, so the caption width is set after it.
    columns->resizeSection(0, captionWidth_);
}

ParameterGrid::~ParameterGrid()
{
    // The cell editors go with the grid; nothing they do on the way out may reach handlers that
    // look for this grid.
    for (QObject *child : viewport()->children())
        child->blockSignals(true);
}

QString ParameterGrid::CellText(int row, int column) const
{
    const GridCell *cell = model_->cell(row, column);
    return cell ? cell->text : QString();
}

std::optional<QString> ParameterGrid::HeldValue(int row, int column) const
{
    const GridCell *cell = model_->cell(row, column);
    // A held value counts only while the cell still shows the name it was picked as. If a pick of
    // "1" showed as a name and the text was then typed over, the result is none.
    if (!cell || !cell->held || cell->text != cell->heldShownAs)
        return std::nullopt;
    return cell->held;
}

bool ParameterGrid::IsHeldPicked(int row, int column) const
{
    const GridCell *cell = model_->cell(row, column);
    // setCellText leaves this flag as it is, so it still reports a pick after the text changes.
    // HeldValue is the call that checks the text.
    return cell && cell->heldPicked;
}

int ParameterGrid::CellImage(int row, int column) const
{
    const GridCell *cell = model_->cell(row, column);
    return cell ? cell->image : GridCell::NoImage;
}

QString ParameterGrid::RowCaption(int row) const
{
    const GridRow *found = model_->row(row);
    return found ? found->caption : QString();
}

CParam *ParameterGrid::RowParam(int row) const
{
    const GridRow *found = model_->row(row);
    return found ? found->param.get() : nullptr;
}

void ParameterGrid::SetRows(std::vector<GridRow> rows)
{
    // A model reset gives the header its default sizes back.
    model_->setRows(std::move(rows));
    horizontalHeader()->resizeSection(0, captionWidth_);
}

void ParameterGrid::FitCaptionColumn(int captionWidth)
{
    // The caption column only grows, with 10 pixels of margin. With a width of 100, a caption
    // measuring 95 is ignored, one of 100 gives 110, and one of 120 gives 130.
    if (captionWidth < captionWidth_)
        return;
    captionWidth_ = captionWidth + 10;
    horizontalHeader()->resizeSection(0, captionWidth_);
}

void ParameterGrid::FitCaptionsWhenShown(const QFont &font)
{
    captionFont_ = font;
    // A hidden grid measures its captions in showEvent instead, once it is first shown.
    if (isVisible())
        fitCaptions();
}

void ParameterGrid::fitCaptions()
{
    // Taking the font out clears the pending request, so the captions are measured once for each
    // request.
    const QFont font = *std::exchange(captionFont_, std::nullopt);
    for (int row = 0; row < model_->rowCount(); ++row)
        FitCaptionColumn(TextWidths::of(model_->row(row)->caption, font));
}

int ParameterGrid::captionColumnWidth() const
{
    return captionWidth_;
}

void ParameterGrid::RepaintCell(int row, int column)
{
    const QModelIndex at = model_->index(row, column);
    // A cell out of range has no index and is not repainted.
    if (at.isValid())
        viewport()->update(visualRect(at));
}

void ParameterGrid::SetOpenEditor(QWidget *editor, int row, int column, const QString &untouched)
{
    // The grid keeps one editor record; a new one replaces the old without closing its editor.
    openEditor_ = {editor, row, column, untouched};
}

ParameterGrid::EditorCell ParameterGrid::TakeOpenEditor()
{
    // Taking the record empties it, so a second take returns an empty EditorCell.
    return std::exchange(openEditor_, EditorCell());
}

void ParameterGrid::mousePressEvent(QMouseEvent *event)
{
    // The view's own press would select a row and move its current index; neither is shown.
    setFocus(Qt::MouseFocusReason);
    emit MouseDown(event->globalPosition().toPoint());
}

void ParameterGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The double click first reports a press, so the current cell moves to the clicked cell before
    // DblClick.
    emit MouseDown(event->globalPosition().toPoint());
    emit DblClick();
}

void ParameterGrid::keyPressEvent(QKeyEvent *event)
{
    // Only these keys go to the form, and they are accepted so the view does not move its own
    // current index. Any other key, such as Page Up, gets the view's default handling.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit KeyDown(event->key(), event->modifiers());
        event->accept();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void ParameterGrid::showEvent(QShowEvent *event)
{
    if (captionFont_)
        fitCaptions();
    QTableView::showEvent(event);
}

void ParameterGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Scrolled is sent after the view's contents have moved.
    emit Scrolled();
}
