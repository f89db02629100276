/*
 * Builds the service tools' frame texts, each a run of two-digit hexadecimal bytes. Every public
 * builder hands its first byte, bus address, fourth byte and data part to the local frame helper.
 * That helper puts FF between the first byte and the address. Data parts are eight bytes: a
 * leading byte or two, filled out from the seven zero bytes of NoData. oldAddressByte and
 * autoIncrementByte work out single address bytes for these frames, and allowsAutoIncrement
 * decides by model name and firmware version whether automatic increment may be used.
 */
#include "service/ServiceFrames.h"

#include "link/FrameText.h"

namespace ServiceFrames {

namespace {

const QString NoData = QStringLiteral("00000000000000"); // seven data bytes of zero

// Joins the header b0 FF aa b3 and appends the data unchanged, so each caller must supply sixteen
// hex digits of data. For example, versionRequest with address 05 gives EF FF 05 00 followed by
// eight zero bytes.
QString frame(int b0, uint8_t busAddress, int b3, const QString &data)
{
    return FrameText::hexByte(b0) + QStringLiteral("FF") + FrameText::hexByte(busAddress) + FrameText::hexByte(b3) +
           data;
}

} // namespace

QString versionRequest(uint8_t busAddress)
{
    return frame(0xEF, busAddress, 0x00, QStringLiteral("00") + NoData);
}

QString deviceAddress(uint8_t busAddress, uint8_t newBusAddress)
{
    return frame(0x00, busAddress, 0x00, FrameText::hexByte(newBusAddress) + NoData);
}

QString deviceAddressEnd(uint8_t newBusAddress)
{
    return frame(0x02, newBusAddress, 0x00, QStringLiteral("00") + NoData);
}

uint8_t oldAddressByte(int32_t oldAddress)
{
    // Zero maps to NoOldAddress. Any other address is reduced by one and cut to eight bits, so 1
    // gives 00, 256 gives FF and 257 wraps back to 00.
    return oldAddress == 0 ? NoOldAddress : uint8_t(oldAddress - 1);
}

QString lineDeviceAddress(uint8_t busAddress, LineDevice kind, uint8_t newAddressByte, uint8_t oldAddressByte)
{
    // With two leading bytes (NN and OO), one zero byte is dropped from NoData so the data part
    // stays at eight bytes.
    return frame(0x00, busAddress, int(kind),
                 FrameText::hexByte(newAddressByte) + FrameText::hexByte(oldAddressByte) + NoData.mid(2));
}

QString lineDeviceConfirmation(uint8_t busAddress, LineDevice kind, uint8_t newAddressByte)
{
    return frame(0x84, busAddress, int(kind), FrameText::hexByte(newAddressByte) + NoData);
}

uint8_t autoIncrementByte(LineDevice kind, int32_t address)
{
    // Address 0 wraps to FF here.
    const uint8_t x = uint8_t(address - 1);
    // Address 5 gives 04 for a detector and 84 for a module.
    return kind == LineDevice::Module ? uint8_t(x | 0x80) : x;
}

QString autoIncrement(uint8_t busAddress, uint8_t x)
{
    return frame(0x00, busAddress, AutoIncrementKind, FrameText::hexByte(x) + NoData);
}

QString command(Command command, const QString &modelName, uint8_t busAddress)
{
    // The name is compared whole, so Торнел-АСПТ and Торнел-АСПТ-А take the 87/88 frame below. The
    // Торнел-А data is its own address, two zero bytes, the command code and four zero bytes:
    // eight bytes in all.
    if (modelName == TornelA)
        return frame(0x00, busAddress, 0x00,
                     FrameText::hexByte(busAddress) + QStringLiteral("0000") +
                         (command == Command::FactoryReset ? QStringLiteral("FF") : QStringLiteral("01")) +
                         QStringLiteral("00000000"));
    return frame(command == Command::FactoryReset ? 0x87 : 0x88, busAddress, 0x00, QStringLiteral("00") + NoData);
}

bool allowsAutoIncrement(const QString &modelName, uint8_t major, uint8_t minor, uint8_t build)
{
    if (modelName != TornelA)
        return true;
    // 3.0.11 and 3.1.0 pass; 3.0.10 and 2.9.99 do not.
    return major > 3 || (major == 3 && (minor > 0 || build >= 11));
}

} // namespace ServiceFrames
