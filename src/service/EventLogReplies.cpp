#include "service/EventLogReplies.h"

#include "exchange/FrameList.h"
#include "link/UsbCan.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// The adapter library receives on a thread of its own. A reply mostly comes within a fraction of
// a millisecond: the first looks follow closely, later ones sleep longer rather than spin.
constexpr unsigned long FirstPollMicroseconds = 20;
constexpr unsigned long PollMicroseconds = 200;
constexpr qint64 FirstPollsNs = 2'000'000;

} // namespace

EventLogReplies::EventLogReplies(KeyOf keyOf)
    : sender([](const QString &frame) { return UsbCan.Send(frame); }), keyOf_(std::move(keyOf))
{
}

void EventLogReplies::Begin()
{
    askedAt_.clear();
    replies_.clear();
    // What the adapter holds now was received before the read began: nothing is asked yet, so
    // none of it is filed.
    takeWaiting();
    seen_ = UsbCan.FramesLogged();
}

void EventLogReplies::takeWaiting()
{
    QElapsedTimer clock;
    clock.start();
    while (!takeNew() && clock.elapsed() < waitMs) {
    }
}

bool EventLogReplies::takeNew()
{
    const bool emptied = UsbCan.ReceiveSlice(UsbCan.Log);
    const PaketLog &log = UsbCan.Log;
    qsizetype first = log.size();
    while (first > 0 && log[first - 1].Number > seen_)
        --first;
    for (qsizetype i = first; i < log.size(); ++i) {
        const TPaket &frame = log[i];
        seen_ = frame.Number;
        const std::optional<Key> key = keyOf_(frame);
        if (!key)
            continue;
        const auto asked = askedAt_.constFind(key->subject);
        if (asked == askedAt_.constEnd() || frame.Number <= *asked)
            continue; // not asked for by this read
        const uint64_t filed = hashKey(*key);
        if (!replies_.contains(filed)) // the first reply of its kind and subject counts
            replies_.insert(filed, frame);
    }
    return emptied;
}

std::optional<TPaket> EventLogReplies::wait(Key key)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool emptied = takeNew();
        const auto found = replies_.constFind(hashKey(key));
        if (found != replies_.constEnd())
            return *found;
        if (clock.elapsed() >= waitMs)
            return std::nullopt;
        // Frames left behind by a slice are taken in at once.
        if (emptied)
            QThread::usleep(clock.nsecsElapsed() < FirstPollsNs ? FirstPollMicroseconds : PollMicroseconds);
    }
}

EventLogReplies::Result EventLogReplies::Request(const QString &frameText, Key key)
{
    if (!askedAt_.contains(key.subject)) {
        takeWaiting(); // what came before the first request is no answer to it
        askedAt_.insert(key.subject, UsbCan.FramesLogged());
    }
    const int code = FrameList::sendWithTries(frameText, [this](const QString &frame) {
        ++sent_;
        return sender(frame);
    });
    if (code != 0) {
        ++refused_;
        return {Outcome::Refused, {}, code};
    }
    const std::optional<TPaket> reply = wait(key);
    return reply ? Result{Outcome::Replied, *reply} : Result{Outcome::NoReply, {}};
}
