/*
 * Binds the adapter library's functions at run time and drives the global CUsbCan. Connect and
 * Disconnect keep Connected in step with the channel, Send parses a frame text and reports its
 * row, and ReceiveUntil pulls frames into a PaketLog. DecodeReceived rewrites each received buffer
 * in place and writes its monitor row, and only then are its id, data and length copied into a
 * numbered TPaket. Lost counts are polled before and after every drain, and a large backlog
 * drained to empty hands freed memory back.
 */
#include "link/UsbCan.h"

#include "app/Settings.h"
#include "link/FrameText.h"
#include "link/PaketRow.h"
#include "link/PaketRowSink.h"
#include "platform/FreedMemory.h"
#include "platform/ProgramDir.h"

#include <QApplication>
#include <QMessageBox>
#include <cstring>

CUsbCan UsbCan;

namespace {

// Receive buffer layout: four id bytes, eight data bytes from offset 4, and the length at byte 12.
constexpr int BufferSize = 14;
constexpr int LengthByte = 12;

} // namespace

bool CUsbCan::LoadDll()
{
    if (IsLoaded())
        return true;
    UsbCanDllHandle.setFileName(ProgramDir::path() + QStringLiteral("/DLL/") + QLatin1String(UsbCanLibraryName));
    if (UsbCanDllHandle.load()) {
        connect_ = reinterpret_cast<ConnectFn>(UsbCanDllHandle.resolve("DLL_Device_Connect"));
        disconnect_ = reinterpret_cast<DisconnectFn>(UsbCanDllHandle.resolve("DLL_Device_Disconnect"));
        receive_ = reinterpret_cast<ReceiveFn>(UsbCanDllHandle.resolve("DLL_Rx_Buffer_Data"));
        send_ = reinterpret_cast<SendFn>(UsbCanDllHandle.resolve("DLL_Tx_Data"));
        lost_ = reinterpret_cast<LostFn>(UsbCanDllHandle.resolve("DLL_Rx_Lost"));
        if (connect_ && disconnect_ && receive_ && send_)
            return true;
        // A library without all four functions is no adapter library.
        UnloadDll();
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QStringLiteral("Не удалось загрузить библиотеку '%1' для связи через USB с CAN-протоколом ")
                        .arg(QLatin1String(UsbCanLibraryName)),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return false;
}

void CUsbCan::UnloadDll()
{
    connect_ = nullptr;
    disconnect_ = nullptr;
    receive_ = nullptr;
    send_ = nullptr;
    lost_ = nullptr;
    if (UsbCanDllHandle.isLoaded())
        UsbCanDllHandle.unload();
    // Unloading does not call disconnect_, so Connected is simply cleared.
    Connected = false;
}

int CUsbCan::Connect()
{
    // Only the low byte of Usb_NoDevice is passed to the library.
    const int code = connect_ ? connect_(uint8_t(Usb_NoDevice & 0xFF), Can_BaudRate, 1, 1) : NotLoadedCode;
    Connected = code == 0;
    return code;
}

int CUsbCan::Disconnect()
{
    if (!Connected)
        return 0;
    // Cleared before the call, so a failing disconnect still leaves the channel counted as closed.
    Connected = false;
    return disconnect_ ? disconnect_() : 0;
}

int CUsbCan::ReceiveAll(PaketLog &log)
{
    bool emptied = true;
    // With a deadline that never expires, nothing here sets emptied to false.
    return ReceiveUntil(log, QDeadlineTimer(QDeadlineTimer::Forever), emptied);
}

int CUsbCan::ReceiveUntil(PaketLog &log, const QDeadlineTimer &deadline, bool &emptied)
{
    emptied = true;
    if (!receive_)
        return 0;
    int count = 0;
    // Frames lost were older than any still waiting: their row stands before those drained now,
    // and what was lost while this drain ran, before those left for the next.
    noteLost();
    try {
        uint8_t buffer[BufferSize];
        while (receive_(buffer, 0)) {
            // Decoding first rewrites the id bytes and zero-pads the data, so the packet below
            // gets the text id and clean data.
            DecodeReceived(buffer);
            TPaket paket;
            std::memcpy(paket.Id.data(), buffer, paket.Id.size());
            std::memcpy(paket.Data.data(), buffer + 4, paket.Data.size());
            paket.Len = buffer[LengthByte];
            // Numbers run from 1 over the program's life; clearing a log does not restart them.
            paket.Number = framesLogged_ + 1;
            log.append(paket);
            ++framesLogged_;
            ++count;
            // The clock is checked only every 256 frames. Example: if the deadline passes at frame
            // 300, the drain stops at frame 512.
            if (count % ReceiveSliceFrames == 0 && deadline.hasExpired()) {
                emptied = false;
                break;
            }
        }
    } catch (...) {
        // A failed drain keeps what it has appended; the frames still held come next time.
    }
    noteLost();
    // The backlog adds up across sliced drains and is judged and reset only when a drain ends with
    // emptied true.
    backlog_ += uint64_t(count);
    if (emptied) {
        // Example: 70000 frames over several slices pass 1 << 16 = 65536, so memory is given back
        // once the last slice empties the library.
        if (backlog_ >= GiveBackAfterFrames)
            FreedMemory::giveBack();
        backlog_ = 0;
    }
    return count;
}

bool CUsbCan::ReceiveSlice(PaketLog &log)
{
    bool emptied = true;
    // This is the class's 16 ms slice, not the monitor window's own 5 ms constant.
    ReceiveUntil(log, QDeadlineTimer(DrainSliceMs), emptied);
    return emptied;
}

void CUsbCan::noteLost()
{
    // Without the loss function, every drain sees zero lost.
    const uint32_t lost = lost_ ? lost_() : 0;
    if (lost == 0)
        return;
    framesLost_ += lost;
    if (rowSink_)
        rowSink_->AddFrameRow(PaketRow::lost(PaketRow::now(), lost), QString());
}

void CUsbCan::DecodeReceived(uint8_t *buffer)
{
    const uint32_t raw = uint32_t(buffer[0]) << 24 | uint32_t(buffer[1]) << 16 | uint32_t(buffer[2]) << 8 | buffer[3];
    const TextId id = RawId::unpack(raw);
    std::memcpy(buffer, id.data(), id.size());
    uint8_t &length = buffer[LengthByte];
    // A length above 8 is capped, so the memset never runs past the data bytes. Example: length 3
    // zeroes bytes 7 to 11.
    length = std::min<uint8_t>(length, 8);
    std::memset(buffer + 4 + length, 0, 8 - length);
    if (rowSink_) {
        // Received rows always show all eight data bytes, including the zeros past the length.
        PaketRow row{PaketRow::now(), id, {}, 8, PaketRow::Received};
        std::memcpy(row.data.data(), buffer + 4, row.data.size());
        rowSink_->AddFrameRow(row, QString());
    }
}

int CUsbCan::Send(const QString &frameText)
{
    const FrameText frame = FrameText::parse(frameText);
    // The parsed text id is packed back into the raw form the library takes.
    const int code = send_ ? send_(RawId::pack(frame.id), frame.data.data(), frame.dataCount) : NotLoadedCode;
    if (rowSink_)
        rowSink_->AddFrameRow({PaketRow::now(), frame.id, frame.data, uint8_t(frame.dataCount),
                               code == 0 ? PaketRow::Sent : PaketRow::Failed},
                              frame.text);
    return code;
}
