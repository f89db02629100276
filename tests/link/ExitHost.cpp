// A host that connects the adapter library, sends 500 frames of 0x124 numbered in their two
// data bytes and a last one, 0x123 07, and ends without disconnecting: "bare" with no
// application object at all, "app" destroying its own before it ends. The library must write
// out every frame it took, close the channel itself and let the program end.

#include "UsbCAN.h"

#include <QCoreApplication>
#include <QLibrary>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    std::unique_ptr<QCoreApplication> app;
    if (std::strcmp(argv[2], "app") == 0)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    const auto connect = reinterpret_cast<decltype(&DLL_Device_Connect)>(library.resolve("DLL_Device_Connect"));
    const auto send = reinterpret_cast<decltype(&DLL_Tx_Data)>(library.resolve("DLL_Tx_Data"));
    if (!connect || !send)
        return 3;
    if (connect(1, 50, 1, 1) != USBCAN_OK)
        return 4;
    for (int n = 0; n < 500; ++n) {
        const uint8_t numbered[2] = {uint8_t(n >> 8), uint8_t(n)};
        if (send(0x124, numbered, 2) != USBCAN_OK)
            return 5;
    }
    const uint8_t data[1] = {0x07};
    if (send(0x123, data, 1) != USBCAN_OK)
        return 6;
    app.reset();
    return 0;
}
