#pragma once

#include "link/PaketRow.h"
#include "platform/BlockList.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QTimer>
#include <array>

// The exchange monitor's grid: the titles as its header, then one row per frame in the order
// of the frames, then an empty row that the next frame fills. A row's number is its position,
// so the first frame after start or after clear() is number 1.
//
// A run with monitoring on may hold millions of rows: each is kept as its PaketRow, and texts
// only where the row's own texts differ from those made from it (a sent frame's text as its
// caller wrote it, a row written as four texts, a cell the user has edited). A lost-frames row
// is a row of its own kind, its count spanning the identifier and data columns.
//
// Rows arrive inside waits that run no events, so they are taken at once and shown in
// batches: one insert when events run, at most every PublishIntervalMs.
class PaketGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PublishIntervalMs = 50;

    explicit PaketGridModel(QObject *parent = nullptr);
    ~PaketGridModel() override;

    // A frame's row; `written` as for PaketRowSink::AddFrameRow.
    void append(const PaketRow &row, const QString &written);
    // A row of four texts.
    void appendTexts(const QString &time, const QString &id, const QString &data, const QString &action);
    // Shows the rows taken since the last batch now.
    void publish();
    // Back to the empty row alone; the memory the rows held goes back to the system.
    void clear();

    // Frame rows shown, the empty last row not counted.
    qsizetype frameRows() const { return published_; }
    // Rows held, shown or still waiting for their batch.
    qsizetype heldRows() const { return rows_.size(); }
    // Rows the storage has room for without growing.
    qsizetype capacity() const { return rows_.capacity(); }

    // The text of a cell as the grid shows it; row 0 is the first frame row.
    QString cellText(qsizetype row, int column) const;
    // The same text appended as Windows-1251 bytes ("?" for a character the code page lacks).
    void appendCell(QByteArray &out, qsizetype row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Columns a cell takes: two for a lost-frames row's identifier cell, which shows the count.
    QSize span(const QModelIndex &index) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A batch of rows is shown.
    void published();

private:
    using Texts = std::array<QString, PaketRow::ColumnCount>;

    void take(const PaketRow &row, const Texts *texts);
    // The text a cell holds apart from its row, or none.
    const QString *ownText(qsizetype row, int column) const;
    static quint64 cellKey(qsizetype row, int column) { return quint64(row) * PaketRow::ColumnCount + column; }

    BlockList<PaketRow, 14> rows_;
    qsizetype published_ = 0;
    QHash<qsizetype, Texts> texts_; // rows with texts of their own; null cells come from the row
    QHash<quint64, QString> edits_; // cells the user has edited
    QTimer publishTimer_;
};
