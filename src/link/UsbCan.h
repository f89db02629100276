#pragma once

#include "link/PaketLog.h"

#include <QDeadlineTimer>
#include <QLibrary>
#include <QString>
#include <cstdint>

class PaketRowSink;

// The adapter library's file in the DLL folder beside the program; messages that name the
// library use it.
inline constexpr char UsbCanLibraryName[] = "libUsbCAN.so";

// The one path to the CAN bus: loads the adapter library, opens and closes its channel, sends
// frames given as text and drains received frames into the exchange log.
class CUsbCan {
public:
    // The code of Connect and Send while the adapter library is not loaded.
    static constexpr int NotLoadedCode = -1;

    int32_t TotalPaket = 0; // read budget in timer ticks, kept for the configuration read
    PaketLog Log;           // the exchange log: received frames in arrival order
    bool Connected = false; // the adapter channel is open

    // Loads DLL/libUsbCAN.so from the program's own folder. On failure shows the plain message
    // box once and returns false; the program goes on without the adapter.
    bool LoadDll();
    // Frees the library; a channel still open closes with it.
    void UnloadDll();
    bool IsLoaded() const { return UsbCanDllHandle.isLoaded(); }

    // Opens the channel (also when open: the library reopens it); 0 when open.
    int Connect();
    // Closes the channel when open; the library's code, 0 when nothing was open.
    int Disconnect();
    // Moves every frame the library holds into `log`, each numbered on from the last frame
    // logged; how many were added. Under a flood the library may never be empty: a wait or a
    // tick drains a slice instead (ReceiveSlice).
    int ReceiveAll(PaketLog &log);
    // The same until `deadline` passes; the clock is read once every ReceiveSliceFrames frames,
    // so at least that many are taken when the library holds them. `emptied` tells whether the
    // library was drained (or the drain failed) rather than cut short by the deadline.
    int ReceiveUntil(PaketLog &log, const QDeadlineTimer &deadline, bool &emptied);
    static constexpr int ReceiveSliceFrames = 256;
    // One drain of a wait or a timer tick: at most DrainSliceMs, so that the wait keeps its own
    // time limit whatever the bus carries. False when frames were left in the library.
    bool ReceiveSlice(PaketLog &log);
    static constexpr int DrainSliceMs = 16;
    // A drain that empties the library after at least this many frames hands the memory that
    // held them while they waited back to the system (FreedMemory): a flood's backlog, tens of
    // bytes a frame in the library's buffers, would stay resident after it is gone.
    static constexpr uint64_t GiveBackAfterFrames = 1 << 16;
    // How many frames the link has logged since the program started.
    uint64_t FramesLogged() const { return framesLogged_; }
    // How many received frames the library has lost since the program started: pushed out of
    // its full queue before they were fetched. Each loss is a row of the monitor as well.
    uint64_t FramesLost() const { return framesLost_; }
    // Sends one frame text; 0 when sent, else the library's code. A malformed text raises
    // (see FrameText::parse) and sends nothing.
    int Send(const QString &frameText);
    // Turns a receive buffer's raw identifier into the text id in place, zeroes the data past
    // the frame's length and writes the frame's monitor row.
    void DecodeReceived(uint8_t *buffer);

    // Rows go nowhere until the exchange monitor takes them.
    void SetRowSink(PaketRowSink *sink) { rowSink_ = sink; }

private:
    using ConnectFn = int32_t (*)(uint8_t, uint16_t, uint8_t, uint8_t);
    using DisconnectFn = int32_t (*)();
    using ReceiveFn = uint8_t (*)(uint8_t *, uint8_t);
    using SendFn = int32_t (*)(uint32_t, const uint8_t *, int32_t);
    using LostFn = uint32_t (*)();

    // Asks the library for frames it lost since the last drain; counts and shows them.
    void noteLost();

    QLibrary UsbCanDllHandle;
    ConnectFn connect_ = nullptr;
    DisconnectFn disconnect_ = nullptr;
    ReceiveFn receive_ = nullptr;
    SendFn send_ = nullptr;
    LostFn lost_ = nullptr; // none in a library that never loses a frame
    PaketRowSink *rowSink_ = nullptr;
    uint64_t framesLogged_ = 0;
    uint64_t backlog_ = 0; // frames taken since a drain last found the library empty
    uint64_t framesLost_ = 0;
};

extern CUsbCan UsbCan;
