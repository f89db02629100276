// A stand-in for the adapter library that records how it is called, so tests can see the
// arguments the link passes. Built a second time without DLL_Tx_Data, as a library that
// loads but is no adapter library.

#include "UsbCAN.h"

#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int32_t connectResult = 0;
int connectCalls = 0;
int disconnectCalls = 0;
uint8_t lastDevice = 0;
uint16_t lastRate = 0;
uint8_t lastReserved[2] = {};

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

FAKE_EXPORT uint8_t DLL_Rx_Buffer_Data(uint8_t *, uint8_t)
{
    return 0;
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

FAKE_EXPORT int FakeUsbCan_DisconnectCalls()
{
    return disconnectCalls;
}
