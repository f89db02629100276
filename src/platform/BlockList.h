#pragma once

#include <QtGlobal>
#include <compare>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// A list of plain records that grows a block at a time and never moves what it holds: the
// millionth append costs what the first did (a list in one piece copies itself whole as it
// grows), and a record stays where it is until the list is emptied. A block's memory is touched
// only as records are appended to it, so taking a new block brings no burst of page faults.
template <class T, int BlockShift> class BlockList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockShift;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T *;
        using reference = const T &;

        const_iterator() = default;
        const_iterator(const BlockList *list, qsizetype position) : list_(list), position_(position) {}

        reference operator*() const { return (*list_)[position_]; }
        pointer operator->() const { return &(*list_)[position_]; }
        reference operator[](difference_type offset) const { return (*list_)[position_ + offset]; }
        const_iterator &operator++() { return ++position_, *this; }
        const_iterator operator++(int) { return {list_, position_++}; }
        const_iterator &operator--() { return --position_, *this; }
        const_iterator operator--(int) { return {list_, position_--}; }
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
        const BlockList *list_ = nullptr;
        qsizetype position_ = 0;
    };
    using iterator = const_iterator;

    BlockList() = default;
    BlockList(std::initializer_list<T> records) : BlockList(records.begin(), records.end()) {}
    template <class Iterator> BlockList(Iterator first, Iterator last)
    {
        for (; first != last; ++first)
            append(*first);
    }
    BlockList(BlockList &&) = default;
    BlockList &operator=(BlockList &&) = default;

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // Records the list has room for before it takes another block.
    qsizetype capacity() const { return qsizetype(blocks_.size()) * BlockSize; }

    const T &operator[](qsizetype position) const
    {
        Q_ASSERT(position >= 0 && position < size_);
        return blocks_[size_t(position >> BlockShift)][position & (BlockSize - 1)];
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void append(const T &record)
    {
        if (size_ == capacity())
            blocks_.emplace_back(static_cast<T *>(::operator new(sizeof(T) * BlockSize)));
        new (&blocks_.back()[size_ & (BlockSize - 1)]) T(record);
        ++size_;
    }
    // Empties the list and gives its blocks back.
    void clear()
    {
        blocks_.clear();
        blocks_.shrink_to_fit();
        size_ = 0;
    }

private:
    struct FreeBlock {
        void operator()(T *block) const { ::operator delete(block); }
    };
    std::vector<std::unique_ptr<T[], FreeBlock>> blocks_;
    qsizetype size_ = 0;
};
