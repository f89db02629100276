/*
 * Grows the log by raw blocks, copying each frame into the next free slot of the last block.
 */
#include "link/PaketLog.h"

#include <new>

void PaketLog::FreeBlock::operator()(TPaket *block) const
{
    ::operator delete(block);
}

void PaketLog::append(const TPaket &frame)
{
    if (size_ == capacity())
        blocks_.emplace_back(static_cast<TPaket *>(::operator new(sizeof(TPaket) * BlockFrames)));
    // The mask gives the slot within the last block, BlockFrames being a power of two.
    new (&blocks_.back()[size_ & (BlockFrames - 1)]) TPaket(frame);
    ++size_;
}

void PaketLog::clear()
{
    blocks_.clear();
    blocks_.shrink_to_fit();
    size_ = 0;
}
