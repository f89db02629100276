#include "link/PaketGridModel.h"

#include "platform/Cp1251.h"
#include "platform/FreedMemory.h"

#include <QSize>
#include <limits>

namespace {

const QString Titles[PaketRow::ColumnCount] = {QStringLiteral("Номер"), QStringLiteral("Время"), QStringLiteral("ID"),
                                               QStringLiteral("Data"), QStringLiteral("Действие")};

// The grid addresses rows by int; a capture never comes near, but it must not wrap.
constexpr qsizetype MaxShownRows = std::numeric_limits<int>::max() - 1;

} // namespace

PaketGridModel::PaketGridModel(QObject *parent) : QAbstractTableModel(parent)
{
    publishTimer_.setSingleShot(true);
    publishTimer_.setInterval(PublishIntervalMs);
    connect(&publishTimer_, &QTimer::timeout, this, &PaketGridModel::publish);
}

PaketGridModel::~PaketGridModel() = default;

void PaketGridModel::append(const PaketRow &row, const QString &written)
{
    // The row keeps the text its caller wrote only where it shows more than the row's own
    // digits do: lower case, data past the eighth byte.
    if (written.isNull() || written == row.frameText()) {
        take(row, nullptr);
        return;
    }
    Texts texts;
    texts[PaketRow::IdColumn] = written.left(8);
    texts[PaketRow::DataColumn] = written.mid(8);
    take(row, &texts);
}

void PaketGridModel::appendTexts(const QString &time, const QString &id, const QString &data, const QString &action)
{
    // Such a row shows its texts alone: one not given is an empty cell, not a cell of the empty
    // frame that stands for the row.
    const auto own = [](const QString &text) { return text.isNull() ? QStringLiteral("") : text; };
    const Texts texts{QString(), own(time), own(id), own(data), own(action)};
    take(PaketRow{}, &texts);
}

void PaketGridModel::take(const PaketRow &row, const Texts *texts)
{
    if (rows_.size() >= MaxShownRows)
        return;
    if (texts)
        texts_.insert(rows_.size(), *texts);
    rows_.append(row);
    if (!publishTimer_.isActive())
        publishTimer_.start();
}

void PaketGridModel::publish()
{
    publishTimer_.stop();
    const qsizetype size = rows_.size();
    if (size == published_)
        return;
    // The frames fill the empty row: what was typed into it gives way to the first of them.
    for (int column = PaketRow::TimeColumn; column < PaketRow::ColumnCount; ++column)
        edits_.remove(cellKey(published_, column));
    beginInsertRows(QModelIndex(), int(published_), int(size - 1));
    published_ = size;
    endInsertRows();
    emit published();
}

void PaketGridModel::clear()
{
    publishTimer_.stop();
    beginResetModel();
    rows_.clear();
    published_ = 0;
    texts_ = {};
    edits_ = {};
    endResetModel();
    FreedMemory::giveBack();
}

const QString *PaketGridModel::ownText(qsizetype row, int column) const
{
    if (!edits_.isEmpty()) {
        const auto edit = edits_.constFind(cellKey(row, column));
        if (edit != edits_.cend())
            return &*edit;
    }
    if (!texts_.isEmpty() && row < published_) {
        const auto texts = texts_.constFind(row);
        if (texts != texts_.cend() && !(*texts)[column].isNull())
            return &(*texts)[column];
    }
    return nullptr;
}

QString PaketGridModel::cellText(qsizetype row, int column) const
{
    if (const QString *text = ownText(row, column))
        return *text;
    if (row >= published_)
        return QString();
    if (column == PaketRow::NumberColumn)
        return QString::number(row + 1);
    return rows_[row].cellText(column);
}

void PaketGridModel::appendCell(QByteArray &out, qsizetype row, int column) const
{
    if (const QString *text = ownText(row, column))
        out += Cp1251::encode(*text);
    else if (row >= published_)
        return;
    else if (column == PaketRow::NumberColumn)
        out += QByteArray::number(row + 1);
    else
        rows_[row].appendCell(out, column);
}

int PaketGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(published_ + 1);
}

int PaketGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : PaketRow::ColumnCount;
}

QVariant PaketGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return cellText(index.row(), index.column());
}

bool PaketGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    edits_.insert(cellKey(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QSize PaketGridModel::span(const QModelIndex &index) const
{
    // A lost-frames row's count shows whole: it takes the room of the identifier and the data.
    if (index.isValid() && index.column() == PaketRow::IdColumn && index.row() < published_ &&
        rows_[index.row()].kind == PaketRow::Lost)
        return QSize(PaketRow::DataColumn - PaketRow::IdColumn + 1, 1);
    return QAbstractTableModel::span(index);
}

Qt::ItemFlags PaketGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == PaketRow::NumberColumn)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant PaketGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < PaketRow::ColumnCount)
        return Titles[section];
    return {};
}
