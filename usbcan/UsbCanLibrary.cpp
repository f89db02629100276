// The adapter library: the four functions the program looks up, over Qt SerialBus.

#include "BusChannel.h"
#include "BusSetting.h"
#include "ReceiveQueue.h"

#pragma GCC visibility push(default)
#include "UsbCAN.h"
#pragma GCC visibility pop

#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

constexpr uint32_t ExtendedIdMask = 0x1FFFFFFF;

void closeChannelAtExit();

// The library's one adapter. A channel left open is closed at unload or exit (see connect), so
// no bus thread outlives the code it runs.
class Adapter {
public:
    int32_t connect(uint8_t device, uint16_t rateCode)
    {
        const std::lock_guard lock(control_);
        // A reconnect that fails must not leave the old channel open: close it first.
        channel_.reset();
        received_.clear();
        BusSetting setting;
        if (!BusSetting::fromEnvironment(device, setting))
            return USBCAN_BAD_BUS_SETTING;
        int32_t code = USBCAN_OK;
        channel_ = BusChannel::open(setting, rateCode, received_, code);
        // At exit, static objects go in the reverse order of their making, and Qt makes some of
        // its own while a channel opens; a channel closed by this library's static destructor
        // would find them gone. A handler registered now runs before they go (and at unload,
        // which runs this library's exit handlers too).
        if (channel_)
            std::call_once(exitHandler_, [] { std::atexit(closeChannelAtExit); });
        return code;
    }

    int32_t disconnect()
    {
        const std::lock_guard lock(control_);
        const int32_t code = channel_ ? channel_->close() : USBCAN_OK;
        channel_.reset();
        received_.clear();
        return code;
    }

    int32_t send(uint32_t rawId, const uint8_t *data, int32_t length)
    {
        if (rawId > ExtendedIdMask || length < 0 || length > 8 || (length > 0 && !data))
            return USBCAN_FRAME_REFUSED;
        const std::lock_guard lock(control_);
        if (!channel_)
            return USBCAN_NOT_CONNECTED;
        return channel_->send(rawId, data, length);
    }

    bool receive(uint8_t *buffer) { return buffer && received_.take(buffer); }
    uint32_t lost() { return received_.takeLost(); }

private:
    std::mutex control_;
    std::once_flag exitHandler_;
    ReceiveQueue received_;
    std::unique_ptr<BusChannel> channel_;
};

Adapter adapter;

void closeChannelAtExit()
{
    adapter.disconnect();
}

} // namespace

extern "C" {

int32_t DLL_Device_Connect(uint8_t device, uint16_t rateCode, uint8_t, uint8_t)
{
    return adapter.connect(device, rateCode);
}

int32_t DLL_Device_Disconnect(void)
{
    return adapter.disconnect();
}

uint8_t DLL_Rx_Buffer_Data(uint8_t *buffer, uint8_t)
{
    return adapter.receive(buffer) ? 1 : 0;
}

uint32_t DLL_Rx_Lost(void)
{
    return adapter.lost();
}

int32_t DLL_Tx_Data(uint32_t rawId, const uint8_t *data, int32_t length)
{
    return adapter.send(rawId, data, length);
}

} // extern "C"
