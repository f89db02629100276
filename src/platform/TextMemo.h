#pragma once

#include <QString>
#include <cstddef>
#include <utility>
#include <vector>

// What was worked out for a few texts, kept to be found again. Meant for a run of values that
// repeats a handful of texts (the columns of one parameter): past `Most` texts nothing more is
// kept, so a run of many different texts costs a short search each and no more.
template <class T, std::size_t Most = 16> class TextMemo {
public:
    const T *find(const QString &text) const
    {
        for (const auto &[known, result] : kept_)
            if (known == text)
                return &result;
        return nullptr;
    }
    void keep(const QString &text, const T &result)
    {
        if (kept_.size() < Most)
            kept_.emplace_back(text, result);
    }

private:
    std::vector<std::pair<QString, T>> kept_;
};
