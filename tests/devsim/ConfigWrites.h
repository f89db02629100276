#pragma once

#include "ConfigAnswersDevice.h"
#include "SimFrame.h"

#include <QList>

// What one simulated device does with the frames that write its configuration. It keeps them
// until the end of the write, 02 FF aa 00, and only then takes them all, so a write cut short
// changes nothing:
//   01 rr aa kk | data     a column of the table of kind kk: each parameter of section rr takes
//                          the bytes its mask selects, in the column the data's d0 names (as a
//                          reply names it); a one-column table without a system value has d0 for data
//   01 00 aa 03 | LL HH TT AL AH DL DH 00   key LL HH: type, arm and disarm masks; on a device
//                          without loops TT VZ LV: type, key functions, local level
//   01 01 aa 03 | LL HH C6 C5 C4 C3 C2 C1   key LL HH: its code
// Key fields go to the key table's parameters of their names ("Тип ключа", "ШС взятие" or
// "Функция управления", "ШС снятие" or "Локальный уровень управления", "ID ключа (код) №1" ..
// "№6"); a key the device does not hold is added.
class SimConfigWrites {
public:
    // Takes a write frame addressed to the device (b0 01 or 02).
    void take(const SimFrame &frame, SimConfiguration &configuration);
    // Forgets the frames of a write not yet ended.
    void clear() { pending_.clear(); }

    static bool isWriteFrame(const SimFrame &frame);

private:
    QList<SimFrame> pending_;
};
