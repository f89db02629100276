#pragma once

#include "catalogue/DeviceAddress.h"
#include "catalogue/Records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// The frames of a configuration read: requests 85 FF aa TT and replies 10 rr aa kk, where aa
// is the bus address, TT/kk the table kind (CTable::can_type) and rr the section
// (CParameter::can_id_razdel) of the parameters a reply carries; and of a configuration write:
// write frames 01 rr aa kk, ended by 02 FF aa 00.
namespace ConfigFrames {

constexpr uint8_t RequestMark = 0x85;
constexpr uint8_t ReplyMark = 0x10;
constexpr uint8_t WriteMark = 0x01;
constexpr uint8_t EndOfWriteMark = 0x02;
constexpr int KeyTableKind = 3;

// The table kinds a read asks for, in sending order; the key table is asked key by key.
constexpr uint8_t TableKinds[] = {0x00, 0x01, 0x02, 0x04, 0x05, 0x06};

// Key number of the one key request sent when no key list is known: any key.
constexpr int32_t AnyKey = -1;
// Key number of a key row whose number no request could carry: no reply names it.
constexpr int32_t NoKey = 0x10000;

inline uint8_t busAddress(const CDevice &device)
{
    return DeviceAddress::busAddress(device.device_addr);
}

QString tableRequest(uint8_t busAddress, uint8_t tableKind);
// The key number travels low byte first; AnyKey asks with FF FF.
QString keyRequest(uint8_t busAddress, int32_t keyNumber);

// Every request of a read, in sending order: the six table kinds, then one request per key
// of the list (a number that does not fit two bytes cannot be asked for and is left out), or
// the one request for any key when the list is empty.
QStringList readRequests(uint8_t busAddress, const QList<int32_t> &keyNumbers);

// The frame that ends a write: the device takes the frames written before it.
QString endOfWrite(uint8_t busAddress);

// A write frame's text as the frame lists hold it: each value's low byte as two upper-case
// hexadecimal digits, bytes apart by one blank.
QString writeFrameText(const QList<int> &bytes);

} // namespace ConfigFrames
