#pragma once

#include "link/Paket.h"

#include <QtGlobal>
#include <compare>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

// The exchange log: received frames in arrival order, read by position. It grows a block of
// frames at a time and never moves what it holds, so the millionth frame of a flood costs what
// the first did (a log in one piece copies itself whole as it grows), and a frame stays where
// it is until the log is emptied.
class PaketLog {
public:
    // Frames of one block: 384 KiB.
    static constexpr int BlockShift = 14;
    static constexpr qsizetype BlockFrames = qsizetype(1) << BlockShift;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TPaket;
        using difference_type = qsizetype;
        using pointer = const TPaket *;
        using reference = const TPaket &;

        const_iterator() = default;
        const_iterator(const PaketLog *log, qsizetype position) : log_(log), position_(position) {}

        reference operator*() const { return (*log_)[position_]; }
        pointer operator->() const { return &(*log_)[position_]; }
        reference operator[](difference_type offset) const { return (*log_)[position_ + offset]; }
        const_iterator &operator++() { return ++position_, *this; }
        const_iterator operator++(int) { return {log_, position_++}; }
        const_iterator &operator--() { return --position_, *this; }
        const_iterator operator--(int) { return {log_, position_--}; }
        const_iterator &operator+=(difference_type offset) { return position_ += offset, *this; }
        const_iterator &operator-=(difference_type offset) { return position_ -= offset, *this; }
        friend const_iterator operator+(const_iterator it, difference_type offset) { return it += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator it) { return it += offset; }
        friend const_iterator operator-(const_iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return a.position_ - b.position_;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.position_ == b.position_; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.position_ <=> b.position_; }

    private:
        const PaketLog *log_ = nullptr;
        qsizetype position_ = 0;
    };
    using iterator = const_iterator;

    PaketLog() = default;
    PaketLog(std::initializer_list<TPaket> frames) : PaketLog(frames.begin(), frames.end()) {}
    template <class Iterator> PaketLog(Iterator first, Iterator last)
    {
        for (; first != last; ++first)
            append(*first);
    }
    PaketLog(PaketLog &&) = default;
    PaketLog &operator=(PaketLog &&) = default;

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // Frames the log has room for before it takes another block.
    qsizetype capacity() const { return qsizetype(blocks_.size()) * BlockFrames; }

    const TPaket &operator[](qsizetype position) const
    {
        Q_ASSERT(position >= 0 && position < size_);
        return blocks_[size_t(position >> BlockShift)][position & (BlockFrames - 1)];
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void append(const TPaket &frame);
    // Empties the log and gives its blocks back.
    void clear();

private:
    // A block's frames are made as they are appended; the rest of it is not yet touched.
    static_assert(std::is_trivially_copyable_v<TPaket> && std::is_trivially_destructible_v<TPaket>);
    struct FreeBlock {
        void operator()(TPaket *block) const;
    };
    using Block = std::unique_ptr<TPaket[], FreeBlock>;

    std::vector<Block> blocks_;
    qsizetype size_ = 0;
};
