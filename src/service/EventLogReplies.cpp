#include "service/EventLogReplies.h"

#include "exchange/FrameList.h"
#include "link/UsbCan.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// The adapter library receives on a thread of its own; a short sleep between looks keeps the
// wait close to the bus's round trip without spinning.
constexpr unsigned long PollMicroseconds = 200;

} // namespace

EventLogReplies::EventLogReplies(KeyOf keyOf)
    : sender([](const QString &frame) { return UsbCan.Send(frame); }), keyOf_(std::move(keyOf))
{
}

void EventLogReplies::Begin()
{
    // What the adapter holds now was received before the read began.
    UsbCan.ReceiveAll(UsbCan.Log);
    seen_ = UsbCan.FramesLogged();
    replies_.clear();
}

void EventLogReplies::takeNew()
{
    UsbCan.ReceiveAll(UsbCan.Log);
    const QList<TPaket> &log = UsbCan.Log;
    qsizetype first = log.size();
    while (first > 0 && log[first - 1].Number > seen_)
        --first;
    for (qsizetype i = first; i < log.size(); ++i) {
        const TPaket &frame = log[i];
        seen_ = frame.Number;
        const std::optional<uint32_t> key = keyOf_(frame);
        if (key && !replies_.contains(*key)) // the first reply of its kind and record counts
            replies_.insert(*key, frame);
    }
}

std::optional<TPaket> EventLogReplies::wait(uint32_t key)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        takeNew();
        const auto found = replies_.constFind(key);
        if (found != replies_.constEnd())
            return *found;
        if (clock.elapsed() >= waitMs)
            return std::nullopt;
        QThread::usleep(PollMicroseconds);
    }
}

EventLogReplies::Result EventLogReplies::Request(const QString &frameText, uint32_t key)
{
    const int code = FrameList::sendWithTries(frameText, [this](const QString &frame) {
        ++sent_;
        return sender(frame);
    });
    if (code != 0) {
        ++refused_;
        return {Outcome::Refused, {}};
    }
    const std::optional<TPaket> reply = wait(key);
    return reply ? Result{Outcome::Replied, *reply} : Result{Outcome::NoReply, {}};
}
