// A stand-in for the adapter library that hands every call to the real one and refuses chosen
// frames, the way an adapter whose transmit queue is full or whose bus is off does: tests of
// the retry and failure paths run on the simulated line with everything else real.

#include "UsbCAN.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct RealLibrary {
    void *handle = nullptr;
    decltype(&DLL_Device_Connect) connect = nullptr;
    decltype(&DLL_Device_Disconnect) disconnect = nullptr;
    decltype(&DLL_Rx_Buffer_Data) receive = nullptr;
    decltype(&DLL_Tx_Data) send = nullptr;

    RealLibrary()
    {
        handle = dlopen(REAL_USBCAN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "refusing stand-in: %s\n", dlerror());
            return;
        }
        connect = reinterpret_cast<decltype(connect)>(dlsym(handle, "DLL_Device_Connect"));
        disconnect = reinterpret_cast<decltype(disconnect)>(dlsym(handle, "DLL_Device_Disconnect"));
        receive = reinterpret_cast<decltype(receive)>(dlsym(handle, "DLL_Rx_Buffer_Data"));
        send = reinterpret_cast<decltype(send)>(dlsym(handle, "DLL_Tx_Data"));
    }
};

RealLibrary &real()
{
    static RealLibrary library;
    return library;
}

// Frames whose text id (8 upper-case hexadecimal digits) and leading data match are refused
// with `code` the next `times` times they are sent (for ever while `times` is negative).
struct Refusal {
    std::string textId;
    std::string dataPrefix;
    int32_t times = 0;
    int32_t code = USBCAN_FRAME_REFUSED;
};

std::mutex lock;
Refusal refusal;
int32_t refusedCount = 0;

std::string upperHex(const uint8_t *bytes, int count)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0xF];
    }
    return text;
}

std::string upper(const char *text)
{
    std::string result = text ? text : "";
    for (char &c : result)
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
    return result;
}

bool refuses(uint32_t rawId, const uint8_t *data, int32_t length)
{
    const uint8_t id[4] = {uint8_t(rawId >> 21), uint8_t(rawId >> 13), uint8_t(rawId >> 5), uint8_t(rawId & 0x1F)};
    const std::lock_guard<std::mutex> guard(lock);
    if (refusal.times == 0 || upperHex(id, 4) != refusal.textId)
        return false;
    if (upperHex(data, length > 0 ? std::min(length, 8) : 0).rfind(refusal.dataPrefix, 0) != 0)
        return false;
    if (refusal.times > 0)
        --refusal.times;
    ++refusedCount;
    return true;
}

} // namespace

STANDIN_EXPORT int32_t DLL_Device_Connect(uint8_t device, uint16_t rateCode, uint8_t reserved1, uint8_t reserved2)
{
    return real().connect ? real().connect(device, rateCode, reserved1, reserved2) : USBCAN_CONNECT_FAILED;
}

STANDIN_EXPORT int32_t DLL_Device_Disconnect(void)
{
    return real().disconnect ? real().disconnect() : 0;
}

STANDIN_EXPORT uint8_t DLL_Rx_Buffer_Data(uint8_t *buffer, uint8_t reserved)
{
    return real().receive ? real().receive(buffer, reserved) : 0;
}

STANDIN_EXPORT int32_t DLL_Tx_Data(uint32_t rawId, const uint8_t *data, int32_t length)
{
    if (refuses(rawId, data, length)) {
        const std::lock_guard<std::mutex> guard(lock);
        return refusal.code;
    }
    return real().send ? real().send(rawId, data, length) : USBCAN_NOT_CONNECTED;
}

STANDIN_EXPORT void RefusingUsbCan_Refuse(const char *textId, const char *dataPrefix, int32_t times, int32_t code)
{
    const std::lock_guard<std::mutex> guard(lock);
    refusal = {upper(textId), upper(dataPrefix), times, code};
}

STANDIN_EXPORT int32_t RefusingUsbCan_RefusedCount(void)
{
    const std::lock_guard<std::mutex> guard(lock);
    return refusedCount;
}
