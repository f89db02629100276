/*
 * Hands frames from the host thread to the bus thread. push appends to pending_ under mutex_, and
 * writeOut moves pending_ into writing_ and writes with the lock released, so a slow write never
 * holds up a push. queued_ counts both lists and falls only as frames go out, so room_ wakes
 * pushers only when there is real room.
 */
#include "SendQueue.h"

#include "UsbCAN.h"

SendQueue::SendQueue(std::chrono::milliseconds refusalLimit) : refusalLimit_(refusalLimit)
{
}

int32_t SendQueue::push(const Frame &frame, bool &wake)
{
    wake = false;
    std::unique_lock lock(mutex_);
    // Room comes, or the failure, within the refusal limit of the frame at the head; twice that
    // only passes when the bus thread has stopped taking frames at all.
    if (!room_.wait_for(lock, 2 * refusalLimit_, [this] { return failure_ != 0 || queued_ < Capacity; }))
        return USBCAN_SEND_FAILED;
    // This send answers with the failure, so it is no longer unreported.
    if (failure_ != 0) {
        unreported_ = false;
        return failure_;
    }
    pending_.push_back(frame);
    ++queued_;
    // Only the first push after writeOut took pending_ asks for a wake.
    wake = !due_;
    due_ = true;
    return USBCAN_OK;
}

SendQueue::Pass SendQueue::writeOut(const Write &write)
{
    {
        const std::lock_guard lock(mutex_);
        // Cleared under the lock that takes pending_, so any later push wakes the bus thread
        // again.
        due_ = false;
        if (failure_ != 0)
            return Pass::Failed;
        writing_.insert(writing_.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    size_t written = 0;
    while (!writing_.empty() && write(writing_.front())) {
        writing_.pop_front();
        ++written;
    }
    Pass pass = Pass::Done;
    if (writing_.empty()) {
        refusedSince_.reset();
    } else {
        // The clock runs from the first refusal of the frame now at the head.
        const auto now = std::chrono::steady_clock::now();
        // Progress restarts the clock: with a 2000 ms limit, a head refused from t=0 and one frame
        // written at t=1800 gives the new head until t=3800.
        if (written > 0 || !refusedSince_)
            refusedSince_ = now;
        pass = now - *refusedSince_ >= refusalLimit_ ? Pass::Failed : Pass::Refused;
    }
    {
        const std::lock_guard lock(mutex_);
        queued_ -= written;
        if (pass == Pass::Failed)
            dropLocked(USBCAN_SEND_FAILED);
        else if (pass == Pass::Refused)
            due_ = true;
    }
    room_.notify_all();
    return pass;
}

void SendQueue::lose()
{
    fail(USBCAN_NOT_CONNECTED);
}

void SendQueue::fail(int32_t code)
{
    {
        const std::lock_guard lock(mutex_);
        dropLocked(code);
    }
    room_.notify_all();
}

bool SendQueue::empty()
{
    const std::lock_guard lock(mutex_);
    return queued_ == 0;
}

int32_t SendQueue::unreportedFailure()
{
    const std::lock_guard lock(mutex_);
    return unreported_ ? failure_ : USBCAN_OK;
}

void SendQueue::dropLocked(int32_t code)
{
    // The first failure wins.
    if (failure_ == 0)
        failure_ = code;
    if (queued_ > 0)
        unreported_ = true;
    pending_.clear();
    writing_.clear();
    queued_ = 0;
    refusedSince_.reset();
}
