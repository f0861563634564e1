#pragma once
// In-place ascending sort of a stretch of double keys that applies every
// exchange to up to seven companion arrays: a non-recursive quicksort with
// an explicit stack of segments, the larger part pushed and the smaller one
// sorted next. It is not stable; the order of equal keys follows from its
// exact steps (pivot in the middle, elements equal to the pivot kept on the
// side where the scan meets them), and the callers rely on that order.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ranges>
#include <span>
#include <type_traits>

namespace vostik {

// A companion of 4-byte elements (companions 2 to 7): 32-bit integers or
// single-precision numbers, moved as raw 4-byte values.
class FourByteCompanion {
public:
    FourByteCompanion() = default;
    // Any contiguous array of 32-bit integers or floats (a std::vector, a
    // std::span, a std::array); the companion refers to it, it does not copy.
    template <std::ranges::contiguous_range R>
        requires std::ranges::sized_range<R> &&
                 (std::same_as<std::ranges::range_value_t<R>, std::int32_t> ||
                  std::same_as<std::ranges::range_value_t<R>, float>) &&
                 (!std::is_const_v<std::remove_reference_t<std::ranges::range_reference_t<R>>>)
    FourByteCompanion(R& values)
        : data_(reinterpret_cast<unsigned char*>(std::ranges::data(values))), size_(std::ranges::size(values)) {}

    std::size_t size() const { return size_; }

    std::uint32_t load(std::size_t i) const {
        std::uint32_t v;
        std::memcpy(&v, data_ + 4 * i, 4);
        return v;
    }
    void store(std::size_t i, std::uint32_t v) const { std::memcpy(data_ + 4 * i, &v, 4); }

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Sorts keys at positions first..last, counted from 1 (keys[first - 1] to
// keys[last - 1]), into ascending order. count (0 to 7) says how many
// companions take part: count >= 1 takes companion1, count >= 2 takes
// companions[0] .. companions[count - 2] as companions 2 to count. Companions
// that do not take part are never touched.
//
// Nothing happens when last - first < 1. Otherwise throws
// std::invalid_argument when first < 1, when count is outside 0..7, or when
// the keys or a participating companion have fewer than `last` elements.
// Allocates nothing; reentrant (the segment stack lives in the call).
void SORT_WITH_COMPANIONS(std::int64_t first, std::int64_t last, std::span<double> keys,
                          std::int32_t count, std::span<double> companion1 = {},
                          std::span<const FourByteCompanion> companions = {});

}  // namespace vostik
