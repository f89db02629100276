#pragma once

// The contract of the USB-to-CAN adapter library, DLL/libUsbCAN.so beside the program.
// The program loads it at run time and looks the four functions up by name; a library that
// lacks any of them counts as not loaded. A fifth, DLL_Rx_Lost, is looked up too; a library
// without it is taken as one that never loses a frame.
//
// Which bus: the environment variable USBCAN_BUS holds "plugin:interface" as Qt SerialBus
// names them ("socketcan:can0", "peakcan:usb0", "virtualcan:tcp://127.0.0.1:35468/can0").
// Unset, adapter number N means "socketcan:can<N-1>". The library joins a virtual bus and never
// carries one: something (the device simulator) must already carry it on that port.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum UsbCanResult {
    USBCAN_OK = 0,
    USBCAN_NO_SUCH_PLUGIN = 1,    // the plugin named in USBCAN_BUS is not installed
    USBCAN_NO_SUCH_INTERFACE = 2, // the plugin could not create a device for the interface
    USBCAN_CONNECT_FAILED = 3,    // the device exists but did not connect (no virtual bus on the port)
    USBCAN_NOT_CONNECTED = 4,     // a send while no channel is open, or after the open one lost its bus
    USBCAN_FRAME_REFUSED = 5,     // not a frame the bus can carry (identifier past 29 bits, length not 0-8)
    USBCAN_BAD_BUS_SETTING = 6,   // USBCAN_BUS is not of the form plugin:interface
    USBCAN_NOT_A_BUS = 7,         // something answers at the virtual bus's address, but not a bus
    USBCAN_SEND_FAILED = 8        // frames sent before did not go out: the bus refused them (see DLL_Tx_Data)
};

// Opens the channel of adapter `device` (1-based) at `rateCode` kbit/s for plugins that
// set a bit rate. The two last arguments are accepted and not used. Connecting while
// connected closes the open channel first (see DLL_Device_Disconnect). Returns 0 when the
// channel is open.
int32_t DLL_Device_Connect(uint8_t device, uint16_t rateCode, uint8_t reserved1, uint8_t reserved2);

// Closes the channel after writing out the frames still queued, for at most 5 s (less when the
// bus refuses a frame for 2 s); the same happens when the host ends or unloads the library while
// connected. 0 when it was closed or none was open; the code of the failure when frames that
// sends had taken were dropped and no send has returned that code since.
int32_t DLL_Device_Disconnect(void);

// Never blocks. When a received frame is waiting, fills `buffer` and returns 1: bytes 0-3
// the 29-bit raw identifier, most significant byte first; bytes 4-11 the data, zero past
// the frame's length; byte 12 the length (0-8); byte 13 zero. Returns 0 when none waits.
// Only extended data frames are handed out. `reserved` is accepted and not used.
uint8_t DLL_Rx_Buffer_Data(uint8_t *buffer, uint8_t reserved);

// Received frames wait for DLL_Rx_Buffer_Data in a queue of 1,048,576 (2^20); while it is full,
// each new frame pushes out the oldest one waiting. Returns how many were pushed out since the
// last call (or since the channel opened), and starts counting again from 0.
uint32_t DLL_Rx_Lost(void);

// Sends one extended data frame with `length` (0-8) bytes from `data`, the way an adapter's
// driver takes a frame into its transmit FIFO: 0 means the frame is taken, and it goes on the
// wire promptly, after the frames taken before it. While 1024 frames wait, the call waits for
// room first (USBCAN_SEND_FAILED when none comes within 4 s). Checked here: USBCAN_FRAME_REFUSED
// for an identifier past 29 bits, a length outside 0-8 or missing data; USBCAN_NOT_CONNECTED
// while no channel is open. Found later:
// - a frame the bus refuses is tried again for 2 s; then it and every frame queued behind it
//   are dropped, and every later send returns USBCAN_SEND_FAILED;
// - when the bus goes away (the far end closes a virtual bus) the frames queued are dropped,
//   and every later send returns USBCAN_NOT_CONNECTED.
// Either lasts until the channel is opened again.
int32_t DLL_Tx_Data(uint32_t rawId, const uint8_t *data, int32_t length);

#ifdef __cplusplus
}
#endif
