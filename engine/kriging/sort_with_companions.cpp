/*
 * Sorts keys[first..last] (positions from 1) ascending in place with a quicksort that keeps its
 * own stack, moving up to seven companion arrays in step: one array of doubles and up to six
 * four-byte arrays reached through load and store. SORT_WITH_COMPANIONS checks the count, the
 * first position and every array's length, then picks a companion policy so that sorts with zero
 * or one companion carry no loop over the four-byte arrays. quicksort calls the policy's exchange,
 * remember, copy and restore wherever it moves a key, so every companion ends up permuted as the
 * keys are.
 */
#include "engine/kriging/sort_with_companions.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace vostik {

namespace {

// What moves besides the keys. Positions are 0-based here; the algorithm's
// pivot choice (i + j) / 2 and its split test 2s > i + j give the same
// elements for any shift of the positions, so 0-based indices sort exactly
// as positions counted from 1 do.
struct NoCompanions {
    // For count 0: each move is empty, so only the keys are sorted.
    void exchange(std::int64_t, std::int64_t) const {}
    void remember(std::int64_t) {}
    void copy(std::int64_t, std::int64_t) const {}
    void restore(std::int64_t) const {}
};

struct DoubleCompanion {
    double* c1;
    double saved = 0.0;
    void exchange(std::int64_t x, std::int64_t y) const { std::swap(c1[x], c1[y]); }
    void remember(std::int64_t p) { saved = c1[p]; }
    void copy(std::int64_t to, std::int64_t from) const { c1[to] = c1[from]; }
    void restore(std::int64_t s) const { c1[s] = saved; }
};

struct AllCompanions {
    double* c1;
    std::span<const FourByteCompanion> more;
    double saved = 0.0;
    // Six slots: the count is at most 7 and companion 1 is the double array, so at most six
    // four-byte companions are saved.
    std::array<std::uint32_t, 6> saved_more{};
    void exchange(std::int64_t x, std::int64_t y) const {
        std::swap(c1[x], c1[y]);
        for (const auto& c : more) {
            // Both values are loaded before either store, so an exchange of a position with itself
            // leaves it unchanged.
            const std::uint32_t a = c.load(x), b = c.load(y);
            c.store(x, b);
            c.store(y, a);
        }
    }
    void remember(std::int64_t p) {
        saved = c1[p];
        for (std::size_t m = 0; m < more.size(); ++m) saved_more[m] = more[m].load(p);
    }
    void copy(std::int64_t to, std::int64_t from) const {
        c1[to] = c1[from];
        for (const auto& c : more) c.store(to, c.load(from));
    }
    void restore(std::int64_t s) const {
        c1[s] = saved;
        for (std::size_t m = 0; m < more.size(); ++m) more[m].store(s, saved_more[m]);
    }
};

template <class Companions>
void quicksort(std::int64_t first, std::int64_t last, double* a, Companions c) {
    // Pushing the larger part keeps at most log2(length) < 64 segments waiting.
    std::array<std::pair<std::int64_t, std::int64_t>, 64> stack;
    std::size_t depth = 0;
    std::int64_t i = first, j = last;
    for (;;) {
        // A segment of two is ordered by one comparison and at most one swap, without
        // partitioning.
        if (j - i == 1) {
            if (!(a[j] >= a[i])) {
                std::swap(a[i], a[j]);
                c.exchange(i, j);
            }
        } else if (j - i > 1) {
            // Pivot from the middle; its slot takes element i.
            const std::int64_t p = (i + j) / 2;
            // The pivot's key waits in t; slot p takes element i, so slot i is free for the pivot
            // until partitioning ends.
            const double t = a[p];
            a[p] = a[i];
            // The pivot's companions are saved before slot p is overwritten, and written back at s
            // by restore.
            c.remember(p);
            c.copy(p, i);
            // Partition: the upward scan passes keys <= t, the downward scan
            // passes keys >= t.
            std::int64_t k = i, q = j, s;
            for (;;) {
                ++k;
                // The upward scan passed every remaining key, so the pivot's place is q.
                if (k > q) {
                    s = q;
                    break;
                }
                if (a[k] <= t) continue;
                bool split = false;
                for (;;) {
                    // The key at q belongs below the pivot: swap it with the larger key at k and
                    // resume the upward scan.
                    if (a[q] < t) {
                        std::swap(a[k], a[q]);
                        c.exchange(k, q);
                        --q;
                        break;
                    }
                    --q;
                    // The scans have met: the pivot's place is just below k.
                    if (q <= k) {
                        s = k - 1;
                        split = true;
                        break;
                    }
                }
                if (split) break;
            }
            // Pivot into place.
            a[i] = a[s];
            a[s] = t;
            c.copy(i, s);
            c.restore(s);
            // Push the larger part (the upper one on a tie), go on with the other.
            if (2 * s > i + j) {
                stack[depth++] = {i, s - 1};
                i = s + 1;
            } else {
                stack[depth++] = {s + 1, j};
                j = s - 1;
            }
            continue;
        }
        // A segment of one element or none: take the next waiting segment, or return when none
        // waits.
        if (depth == 0) return;
        std::tie(i, j) = stack[--depth];
    }
}

void fail(const std::string& what) { throw std::invalid_argument("SORT_WITH_COMPANIONS: " + what); }

}  // namespace

void SORT_WITH_COMPANIONS(std::int64_t first, std::int64_t last, std::span<double> keys,
                          std::int32_t count, std::span<double> companion1,
                          std::span<const FourByteCompanion> companions) {
    // The count is checked before the empty-range return, so a bad count fails even when there is
    // nothing to sort.
    if (count < 0 || count > 7) fail("companion count " + std::to_string(count) + ", expected 0 to 7");
    if (last - first < 1) return;
    if (first < 1) fail("first position " + std::to_string(first) + ", expected 1 or more");
    // Here last >= 2; positions count from 1, so each array must hold at least last elements.
    const auto need = static_cast<std::uint64_t>(last);
    auto check = [&](std::size_t size, const std::string& name) {
        if (size < need) {
            fail(name + " holds " + std::to_string(size) + " elements, expected at least " +
                 std::to_string(last));
        }
    };
    check(keys.size(), "the key array");
    if (count >= 1) check(companion1.size(), "companion 1");
    if (count >= 2) {
        const auto more = static_cast<std::size_t>(count - 1);
        if (companions.size() < more) {
            fail("companion count " + std::to_string(count) + " but only " +
                 std::to_string(companions.size() + 1) + " companions given");
        }
        // Companions beyond count - 1 are dropped and not checked.
        companions = companions.first(more);
        for (std::size_t m = 0; m < more; ++m) check(companions[m].size(), "companion " + std::to_string(m + 2));
    }

    double* a = keys.data();
    if (count == 0) {
        quicksort(first - 1, last - 1, a, NoCompanions{});
    } else if (count == 1) {
        quicksort(first - 1, last - 1, a, DoubleCompanion{companion1.data()});
    } else {
        quicksort(first - 1, last - 1, a, AllCompanions{companion1.data(), companions});
    }
}

}  // namespace vostik
