#pragma once

#include "link/Paket.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The replies of one panel's event-log read. A reader never keeps a place in the exchange log:
// the service window's search timer drains and empties it every second behind the reader. It
// takes the frames by the number the link gave each one, so every frame logged since the read
// began is looked at once, and a reply stays found after the log was emptied. A wait costs the
// same however long the log has grown.
//
// A reply counts only when it arrived after this read first asked for its record (or size):
// replies to an earlier read still on their way are not this read's, while a late reply to an
// earlier request of this read is.
//
// Every wait keeps its time limit whatever the bus carries: the adapter is drained a slice at a
// time, and a flood that outruns the drain only leaves frames for later.
class EventLogReplies {
public:
    // What a reply answers: a record by its index, or the size of the log; and its kind.
    static constexpr uint32_t SizeSubject = 0x10000;
    struct Key {
        uint32_t subject = 0;
        uint8_t kind = 0;
        bool operator==(const Key &) const = default;
    };
    static Key SizeKey(uint8_t kind) { return {SizeSubject, kind}; }
    static Key RecordKey(uint8_t kind, uint16_t index) { return {index, kind}; }
    // The key a frame is filed under, none for a frame that is no reply of the panel or too
    // short for its fields.
    using KeyOf = std::function<std::optional<Key>(const TPaket &)>;
    // Sends a frame text; the adapter library's code, 0 when sent.
    using Sender = std::function<int(const QString &)>;

    static constexpr int DefaultWaitMs = 2000;

    explicit EventLogReplies(KeyOf keyOf);

    // The wait for one reply; tests shorten it.
    int waitMs = DefaultWaitMs;
    // Where request frames go; the link by default.
    Sender sender;

    // From now on only frames that arrive count: replies to an earlier read are forgotten.
    void Begin();

    enum class Outcome { Replied, NoReply, Refused };
    struct Result {
        Outcome outcome = Outcome::NoReply;
        TPaket reply;
        int code = 0; // the adapter's code of the last send when refused
    };
    // Sends a request (again while the adapter refuses it, three sends in all), then waits for
    // the reply under `key`; one that came earlier in this read is taken at once.
    Result Request(const QString &frameText, Key key);

    // Frames sent and refused by the adapter since the window was made.
    int requestsSent() const { return sent_; }
    int requestsRefused() const { return refused_; }

private:
    // Drains one slice of the link's and files the frames logged since the last look; runs no
    // events. False when the slice left frames in the adapter.
    bool takeNew();
    // Takes in what the adapter holds; on a flooded bus, what a wait's time allows.
    void takeWaiting();
    std::optional<TPaket> wait(Key key);
    static uint64_t hashKey(Key key) { return uint64_t(key.subject) << 8 | key.kind; }

    KeyOf keyOf_;
    uint64_t seen_ = 0;
    // The link's frame count when this read first asked about a subject.
    QHash<uint32_t, uint64_t> askedAt_;
    QHash<uint64_t, TPaket> replies_;
    int sent_ = 0;
    int refused_ = 0;
};
