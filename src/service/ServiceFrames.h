#pragma once

#include <QString>
#include <cstdint>

// The frames of the service tools, as frame texts for CUsbCan::Send. aa is the device's bus
// address (the address the user sees minus one); every byte is two upper-case hexadecimal
// digits.
namespace ServiceFrames {

// The three models that the service tools tell apart by their catalogue name, compared whole.
inline const QString TornelA = QStringLiteral("Торнел-А");
inline const QString TornelASPT = QStringLiteral("Торнел-АСПТ");
inline const QString TornelASPTA = QStringLiteral("Торнел-АСПТ-А");

// Frame kinds (b0 and b3) that replies are waited for by.
constexpr uint8_t VersionReplyMark = 0x47;
constexpr uint8_t AnswerMark = 0x20;
constexpr uint8_t AutoIncrementKind = 0x03;
// d7 of an automatic-increment answer: more than one new device is on the line.
constexpr uint8_t CrowdedLine = 3;
// The old address byte that names a detector or module that has no address yet.
constexpr uint8_t NoOldAddress = 0x64;

// Detectors and modules on a device's lines; the value is the kind byte of their frames.
enum class LineDevice : uint8_t { Detector = 0x01, Module = 0x02 };

// EF FF aa 00 | 00 00 00 00 00 00 00 00; answered by 47 FF aa 00 | 00 d1 d2 d3 (the firmware
// version d1.d2.d3).
QString versionRequest(uint8_t busAddress);

// 00 FF aa 00 | NN 00 00 00 00 00 00 00: the device takes the bus address NN...
QString deviceAddress(uint8_t busAddress, uint8_t newBusAddress);
// ...and 02 FF NN 00 | 00 .. 00, sent to it there, ends the change.
QString deviceAddressEnd(uint8_t newBusAddress);

// The old address byte OO of a detector or module change: old address - 1, 64 for 0.
uint8_t oldAddressByte(int32_t oldAddress);
// 00 FF aa kk | NN OO 00 00 00 00 00 00: the detector or module at OO takes the address NN.
QString lineDeviceAddress(uint8_t busAddress, LineDevice kind, uint8_t newAddressByte, uint8_t oldAddressByte);
// 84 FF aa kk | NN 00 .. 00: asks the device to confirm the one at NN; it answers 20 xx aa kk
// with d0 = NN.
QString lineDeviceConfirmation(uint8_t busAddress, LineDevice kind, uint8_t newAddressByte);

// X of the automatic increment for an address: address - 1, with bit 7 set for modules.
uint8_t autoIncrementByte(LineDevice kind, int32_t address);
// 00 FF aa 03 | X 00 .. 00: the new device on the line takes the address X; it answers
// 20 xx aa 03 with d0 = X, or d7 = 3 when more than one heard it.
QString autoIncrement(uint8_t busAddress, uint8_t x);

enum class Command { FactoryReset, Restart };
// A Торнел-А takes both commands as a device address frame carrying its own bus address and
// a command code in d3 (FF reset, 01 restart); every other model 87 FF aa 00 or 88 FF aa 00.
QString command(Command command, const QString &modelName, uint8_t busAddress);

// A Торнел-А programs addresses by automatic increment from firmware 3.0.11 on; every other
// model at any version.
bool allowsAutoIncrement(const QString &modelName, uint8_t major, uint8_t minor, uint8_t build);

} // namespace ServiceFrames
