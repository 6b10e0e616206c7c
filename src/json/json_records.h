// Where a text read for a rewrite keeps what it learnt of the values within reach: records of fixed width.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "json/large_blocks.h"

namespace plemora::json {

constexpr uint32_t kNone = UINT32_MAX;

// What a record holds of a value within reach, at its node's `field`: its first byte + 1 (0: there is none) and
// its kind, with the number of the edit that wrote it above the kind's byte. Then, for a leaf, the number GetInt64
// reads; for any other node the byte after it and, for a node with elements, the first element's record and the
// element count.
enum Field : uint32_t { kBegin, kKindAndEdit, kEnd, kFirst, kCount, kNumberLow = 2, kNumberHigh = 3 };
// A whole number is written as JsonNumber writes it; the other numbers are not.
enum class Kind : uint32_t { Missing, Object, Array, Text, WholeNumber, OtherNumber, Literal };
constexpr uint32_t kKindBits = 8;

inline Kind KindIn(const uint32_t* fields) { return static_cast<Kind>(fields[kKindAndEdit] & 0xFF); }
inline int64_t NumberIn(const uint32_t* fields) {
    return static_cast<int64_t>(uint64_t{fields[kNumberHigh]} << 32 | fields[kNumberLow]);
}
inline void SetNumber(uint32_t* fields, int64_t number) {
    fields[kNumberLow] = static_cast<uint32_t>(static_cast<uint64_t>(number));
    fields[kNumberHigh] = static_cast<uint32_t>(static_cast<uint64_t>(number) >> 32);
}

// Zeroed memory for records, in blocks of a large page: the first touch of a page costs a fault, and on small
// pages the faults would cost more than the scan that fills them.
class Arena {
public:
    uint32_t* Take(size_t words) {
        const size_t bytes = words * sizeof(uint32_t);
        if (bytes > size_ - used_) {
            size_ = std::max(bytes, kBlock);
            blocks_.push_back(MakeLargeBuffer(size_));
            std::memset(blocks_.back().get(), 0, size_);
            used_ = 0;
        }
        used_ += bytes;
        return reinterpret_cast<uint32_t*>(blocks_.back().get() + used_ - bytes);
    }

private:
    static constexpr size_t kBlock = 2u << 20;
    std::vector<LargeBuffer> blocks_;
    size_t size_ = 0, used_ = 0;
};

// Records of fixed width in chunks of up to 64 KB that never move once made: growing copies nothing.
class Records {
public:
    Records(uint32_t width, Arena& arena) : width_(width), arena_(&arena) {
        while (shift_ < 16 && (size_t{2} << shift_) * width_ * sizeof(uint32_t) <= (64u << 10)) ++shift_;
    }
    uint32_t Add() {
        if ((count_ & Mask()) == 0) chunks_.push_back(arena_->Take((size_t{1} << shift_) * width_));
        return count_++;
    }
    uint32_t* operator[](uint32_t record) const { return chunks_[record >> shift_] + (record & Mask()) * width_; }

private:
    uint32_t Mask() const { return (1u << shift_) - 1; }
    uint32_t width_;
    uint32_t shift_ = 0;  // records per chunk: 2^shift_
    uint32_t count_ = 0;
    Arena* arena_;
    std::vector<uint32_t*> chunks_;
};

}  // namespace plemora::json
