#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCanBusFrame>
#include <optional>

// The line protocol of Qt's virtual CAN bus, one ASCII line per message over TCP:
//   client to bus   "connect:can0", "disconnect:can0", "can0:<id>#<flags>#<data>"
//   bus to client   "<id>#<flags>#<data>"
// <id> is the frame identifier in decimal, <flags> some of R X F B E L (remote request,
// extended format, flexible data rate, bit-rate switch, error state, local echo), <data> the
// payload in hexadecimal. Qt's own peers index the fields of every line without looking, so a
// line of anything else must never travel on: each is checked here before it is believed.
namespace VirtualBusLine {

// No well-formed line comes near this; longer ones are skipped whole, unread.
constexpr qsizetype MaxLength = 256;

// "can0", "can1": the virtual bus's channels.
bool isChannel(QByteArrayView text);

// A frame from "<id>#<flags>#<data>"; none unless every field is well formed and the frame is
// one a CAN bus can carry (a 29-bit or 11-bit identifier, at most 8 data bytes for a classic frame).
std::optional<QCanBusFrame> parseFrame(QByteArrayView text);

// "<id>#<flags>#<data>\n" as Qt's plugin writes it.
QByteArray formatFrame(const QCanBusFrame &frame);

} // namespace VirtualBusLine

// Cuts what a socket delivers into lines of at most VirtualBusLine::MaxLength characters,
// trimmed of blanks at both ends. A longer line is skipped whole, however long it grows, and
// counted: a peer that never ends its line cannot make the reader hold it.
class BusLineSplitter {
public:
    // Calls take(line) for every whole line in `chunk`; a line cut by the chunk's end waits for
    // the next one. The line handed over lives only for the call.
    template <class Take> void feed(QByteArrayView chunk, Take take)
    {
        qsizetype start = 0;
        for (qsizetype end; (end = chunk.indexOf('\n', start)) >= 0; start = end + 1) {
            const QByteArrayView piece = chunk.sliced(start, end - start);
            if (skipping_ || pending_.size() + piece.size() > VirtualBusLine::MaxLength) {
                ++overlong_;
                skipping_ = false;
                pending_.clear();
            } else if (pending_.isEmpty()) {
                take(piece.trimmed());
            } else {
                pending_.append(piece);
                take(QByteArrayView(pending_).trimmed());
                pending_.clear();
            }
        }
        keepRest(chunk.sliced(start));
    }

    // Lines skipped for their length.
    qint64 overlong() const { return overlong_; }

private:
    void keepRest(QByteArrayView rest);

    QByteArray pending_;
    bool skipping_ = false;
    qint64 overlong_ = 0;
};
