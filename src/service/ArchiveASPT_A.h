#pragma once

#include "service/EventLogWindow.h"

#include <QStringList>
#include <cstdint>
#include <optional>

class QGroupBox;
class QLabel;

namespace Ui {
class TArchiveASPT_AForm;
}

// "Протокол событий АСПТ-А-N": reads the last CSpinEdit_LogCount events (records 0 .. N - 1)
// of a "Торнел-АСПТ-А" panel into a grid, one record per tick, and saves the grid as a text
// file of aligned columns. A record comes in two replies (1A: the event, its zone, node, source
// and room; 1B: its date and time); each tick asks once for every reply the record lacks.
class TArchiveASPT_AForm : public EventLogWindow {
    Q_OBJECT
public:
    static constexpr int Records = 1024;

    explicit TArchiveASPT_AForm(QWidget *owner);
    ~TArchiveASPT_AForm() override;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    SpinEdit *CSpinEdit_LogCount = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;

    // The record being read, k: its row is k + 1. One window's own.
    uint16_t RecordIndex = 0;

    void Timer1Timer() override;
    // Every grid row, each cell padded on the right to its column's widest cell and followed
    // by "  |  ".
    void SaveGridToFile(const StringGrid *grid, const QString &fileName) override;

    // The event's text by the source type (0 the panel's board, 1 an input, 2 an output); the
    // node plays no part.
    static QString EventText(uint8_t type, uint8_t code, uint8_t zone, uint8_t node);
    static QString SourceTypeName(uint8_t type);

    // Record k is asked for by k, low byte first.
    static QString RecordRequest(int busAddress, uint16_t index);
    // The key a reply of the panel at `busAddress` is filed under, none for any other frame.
    static std::optional<EventLogReplies::Key> ReplyKey(const TPaket &frame, int busAddress);
    // What the replies put in the grid: the total (records in the log), columns 0 .. 5 of the
    // record (1A) and its date and time (1B).
    static QString TotalText(const TPaket &reply);
    static QStringList EventCells(const TPaket &reply);
    static QStringList DateCells(const TPaket &reply);

protected:
    void startRead() override;

private:
    // Asks for reply `kind` of the record being read, in `row`, unless its cell `checkColumn`
    // already holds something; the reply fills columns `firstColumn` .. `lastColumn`. False when
    // the reply did not come.
    bool readPart(int row, uint8_t kind, int firstColumn, int lastColumn, int checkColumn,
                  QStringList (*decode)(const TPaket &));

    Ui::TArchiveASPT_AForm *ui;
};
