// Path texts as the document reads them: "//a.b[2].c" -> a, b, [1], c; anything else names one top-level member.
#pragma once
#include <cstddef>
#include <string_view>

namespace plemora::json {

struct Step {
    std::string_view member;  // empty for an array step
    size_t index = 0;         // 0-based, array steps only
    bool isIndex = false;
};

// Paths are short; a fixed array keeps the many lookups of an analysis free of allocations, and it is left
// unset until a step is pushed.
class Steps {
public:
    Steps() {}
    void push_back(const Step& step) {
        if (count_ < kMax) {
            steps_[count_++] = step;
        } else {
            overflow_ = true;
        }
    }
    bool empty() const { return count_ == 0 || overflow_; }
    size_t size() const { return count_; }
    const Step& operator[](size_t i) const { return steps_[i]; }
    const Step& back() const { return steps_[count_ - 1]; }

private:
    static constexpr size_t kMax = 16;
    union {
        Step steps_[kMax];
    };
    size_t count_ = 0;
    bool overflow_ = false;
};

// Where a member's name ends: at the next '.' or '[' (npos at the end). A plain loop: a rewrite parses thousands
// of paths, and find_first_of looks up each character in the set by a call.
inline size_t NameEnd(std::string_view rest) {
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '.' || rest[i] == '[') return i;
    }
    return std::string_view::npos;
}

// An ill-formed path gives no steps.
Steps ParsePath(std::string_view path);

}  // namespace plemora::json
