#pragma once

// The contract of the key-code reader library, DLL/libKeyDLL.so beside the program. The
// program loads it at run time when it is there and looks both functions up by name; a
// library that lacks either counts as not loaded, and card codes are then read from the CAN
// line instead.
//
// Which reader: the environment variable KEYDLL_DEVICE holds "path[,baud]", the device file
// of a serial reader that sends one line per card or fob held to it: the code as 12
// hexadecimal digits (either case), the most significant byte first, ended by CR, LF or CR LF.
// A terminal device is set raw, 8 data bits, no parity, 1 stop bit, at 9600 baud unless a
// baud rate is given (1200 to 230400). Any other file (a pipe, for instance) is read as it is.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum KeyDllResult {
    KEYDLL_NO_DEVICE = 0,      // KEYDLL_DEVICE is not set
    KEYDLL_READ = 1,           // a code was read: DLL_Key_Data holds it
    KEYDLL_CANNOT_OPEN = 2,    // the device could not be opened, set up or read, or hung up
    KEYDLL_TIMEOUT = 3,        // no line came within 5 seconds
    KEYDLL_MALFORMED_LINE = 4, // the line that came is not 12 hexadecimal digits
    KEYDLL_BAD_SETTING = 5,    // KEYDLL_DEVICE names no path or an unsupported baud rate
    KEYDLL_BAD_REQUEST = 6     // other than one code of six bytes was asked for
};

// Reads `codes` codes of `bytes` bytes each; the reader gives one code of six bytes, so only
// (1, 6) is served. Opens the device, discards what it sent before, and waits up to 5 seconds
// for the next line; a reader that hangs up ends the wait at once. Returns one of KeyDllResult.
int32_t DLL_Key_Init(int32_t codes, int32_t bytes);

// The code of the last DLL_Key_Init that returned KEYDLL_READ, as a zero-terminated text:
// "06" (the number of bytes), the six bytes as pairs of upper-case hexadecimal digits, least
// significant first, and the bytes' exclusive or as two more digits. A line "0A0B0C0D0E0F"
// gives "060F0E0D0C0B0A" followed by "01". Empty when the last call read no code. The text
// stays valid until the next DLL_Key_Init.
const char *DLL_Key_Data(void);

#ifdef __cplusplus
}
#endif
