#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Sending a list of frame texts over an open link, with progress texts in the progress window.
namespace FrameList {

constexpr int Tries = 3;

// Sends one frame text, again while the adapter refuses it, up to three sends in all. The code
// of the last send, 0 when sent.
int sendWithTries(const QString &frame, const std::function<int(const QString &)> &sendOne);

// Sends each text without its blanks, up to three tries each, pausing Usb_TimerSleep ms after
// every frame sent. `sendOne` returns the library's code, 0 when sent. False when a frame
// failed three times: its failure stays shown and the frames after it are not sent.
bool send(const QStringList &frames, const std::function<int(const QString &)> &sendOne);

} // namespace FrameList
