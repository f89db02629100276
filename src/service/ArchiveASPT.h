#pragma once

#include "service/EventLogWindow.h"

#include <QStringList>
#include <cstdint>
#include <optional>

class QGroupBox;
class QLabel;

namespace Ui {
class TArchiveASPTForm;
}

// "Протокол событий АСПТ-N": reads records CSpinEdit_LogStart .. CSpinEdit_LogEnd of the event
// log of a "Торнел-АСПТ" panel (up to 2000 records) into a grid, one record per tick, and saves
// the grid as text. A record comes in three replies (1C: start number and time since it, 1B:
// event and source, 1A: event number); each tick asks once for every reply the record lacks.
class TArchiveASPTForm : public EventLogWindow {
    Q_OBJECT
public:
    static constexpr int Records = 2000;

    explicit TArchiveASPTForm(QWidget *owner);
    ~TArchiveASPTForm() override;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    SpinEdit *CSpinEdit_LogStart = nullptr;
    QLabel *Label2 = nullptr;
    SpinEdit *CSpinEdit_LogEnd = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;

    void Timer1Timer() override;
    // "Последняя запись № - " and the total, then every grid row, each cell followed by "  |  ".
    void SaveGridToFile(const StringGrid *grid, const QString &fileName) override;

    // The event's name; a code without one gives the code as a signed number.
    static QString EventName(uint16_t code);
    // Who raised the event: a loop, display board or start circuit by its number (source + 1),
    // else the part of the panel; a code without one gives the code as a signed number.
    static QString EventSource(uint16_t code, uint16_t source);
    // Seconds as hh:mm:ss, hours unbounded.
    static QString TimeSinceStart(uint32_t seconds);

    // Record n (1-based) is asked for by its index n - 1, high byte first.
    static QString RecordRequest(int busAddress, uint16_t index);
    // The key a reply of the panel is filed under, none for any other frame.
    static std::optional<EventLogReplies::Key> ReplyKey(const TPaket &frame, int busAddress);
    // What the replies put in the grid: the total (records in the log), the start number and
    // time (1C), the event name and source (1B), the event number (1A).
    static QString TotalText(const TPaket &reply);
    static QStringList StartCells(const TPaket &reply);
    static QStringList EventCells(const TPaket &reply);
    static QString NumberText(const TPaket &reply);

protected:
    void startRead() override;

private:
    // The last record the read takes: the range's end, or the panel's last record when fewer.
    int lastRecord() const;
    // Asks for one reply of record `row` unless its cells already hold something; false when
    // the reply did not come.
    bool readPart(int row, uint8_t kind, int firstColumn, const std::function<QStringList(const TPaket &)> &decode,
                  int columns);

    Ui::TArchiveASPTForm *ui;
};
