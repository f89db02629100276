// A stand-in for the adapter library that records how it is called, so tests can see the
// arguments the link passes, and plays a receive queue that a flood never lets empty, one that
// has lost frames, or a backlog of frames held in the heap until they are fetched. Built a second time without
// DLL_Tx_Data, as a library that loads but is no adapter library.

#include "UsbCAN.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int32_t connectResult = 0;
int connectCalls = 0;
int disconnectCalls = 0;
uint8_t lastDevice = 0;
uint16_t lastRate = 0;
uint8_t lastReserved[2] = {};
bool endless = false;
uint32_t lost = 0;
// 20 FF 3F 00 | FF 00 11 22 33 44 55 66: a frame of no device's replies.
constexpr uint8_t Foreign[14] = {0x04, 0x1F, 0xE7, 0xE0, 0xFF, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 8, 0};
std::deque<std::array<uint8_t, 14>> backlog;
// Taken after the backlog, so the heap cannot shrink from its end as the backlog is fetched: the
// backlog's memory stays free inside the heap, as a busy program's does.
void *afterBacklog = nullptr;

} // namespace

FAKE_EXPORT int32_t DLL_Device_Connect(uint8_t device, uint16_t rateCode, uint8_t reserved1, uint8_t reserved2)
{
    ++connectCalls;
    lastDevice = device;
    lastRate = rateCode;
    lastReserved[0] = reserved1;
    lastReserved[1] = reserved2;
    return connectResult;
}

FAKE_EXPORT int32_t DLL_Device_Disconnect(void)
{
    ++disconnectCalls;
    return 0;
}

FAKE_EXPORT uint8_t DLL_Rx_Buffer_Data(uint8_t *buffer, uint8_t)
{
    if (!backlog.empty()) {
        std::memcpy(buffer, backlog.front().data(), backlog.front().size());
        backlog.pop_front();
        return 1;
    }
    if (!endless)
        return 0;
    std::memcpy(buffer, Foreign, sizeof Foreign);
    return 1;
}

FAKE_EXPORT uint32_t DLL_Rx_Lost(void)
{
    const uint32_t count = lost;
    lost = 0;
    return count;
}

#ifndef FAKE_USBCAN_WITHOUT_SEND
FAKE_EXPORT int32_t DLL_Tx_Data(uint32_t, const uint8_t *, int32_t)
{
    return 0;
}
#endif

// What the tests read back.
FAKE_EXPORT void FakeUsbCan_SetConnectResult(int32_t code)
{
    connectResult = code;
}

FAKE_EXPORT int FakeUsbCan_ConnectCalls(uint8_t *device, uint16_t *rate, uint8_t *reserved)
{
    *device = lastDevice;
    *rate = lastRate;
    std::memcpy(reserved, lastReserved, sizeof lastReserved);
    return connectCalls;
}

// A foreign frame waits at every call while `on`.
FAKE_EXPORT void FakeUsbCan_SetEndless(int on)
{
    endless = on != 0;
}

// `count` foreign frames wait until fetched, taken into the heap by a thread of the library's
// own, as a bus thread takes them in.
FAKE_EXPORT void FakeUsbCan_SetBacklog(uint32_t count)
{
    std::thread([count] {
        std::free(afterBacklog);
        std::array<uint8_t, 14> frame;
        std::memcpy(frame.data(), Foreign, sizeof Foreign);
        backlog.assign(count, frame);
        afterBacklog = std::malloc(64);
    }).join();
}

FAKE_EXPORT void FakeUsbCan_SetLost(uint32_t count)
{
    lost = count;
}

FAKE_EXPORT int FakeUsbCan_DisconnectCalls()
{
    return disconnectCalls;
}
