#pragma once

#include <QString>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

// What was worked out for a few keys, kept to be found again. Meant for a run of values that
// repeats a handful of them (the columns of one parameter): past `Most` keys nothing more is
// kept, so a run of many different keys costs a short search each and no more.
template <class Key, class T, std::size_t Most = 16> class SmallMemo {
public:
    const T *find(const Key &key) const
    {
        // Repeated texts are mostly one shared text: the same characters need no comparing.
        if constexpr (std::is_same_v<Key, QString>)
            for (const auto &[known, result] : kept_)
                if (known.constData() == key.constData() && known.size() == key.size())
                    return &result;
        for (const auto &[known, result] : kept_)
            if (known == key)
                return &result;
        return nullptr;
    }
    void keep(const Key &key, const T &result)
    {
        if (kept_.size() < Most)
            kept_.emplace_back(key, result);
    }

private:
    std::vector<std::pair<Key, T>> kept_;
};
