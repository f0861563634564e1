#pragma once
// What a run will need, worked out from its checked parameters before any
// file is touched: the memory of every large array the run holds, and the
// names of the files it will write.
//
// A run that the memory cannot hold, or whose output name is taken by a
// directory, is refused here, before the previous run's outputs are removed
// and before any simulation time is spent, with a line that says what does
// not fit and how much it needs.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/input_parameters.h"

namespace vostik {

// One array (or group of arrays) the run holds, in bytes, formed without
// overflow.
struct MemoryNeed {
    std::string what;   // "the covariance of 90000 cells"
    WideInteger bytes = 0;
    bool plural = false;  // "need" rather than "needs"
};

struct RunMemory {
    // Held from the start to the end of the generation and the sums: the
    // measurements, their error matrix and the realization arrays.
    std::vector<MemoryNeed> base;
    // Held only while the realizations are generated: the covariance table,
    // the search template and the per-cell working arrays.
    std::vector<MemoryNeed> generation;
    // Held while the statistics are summed (with the realization arrays).
    std::vector<MemoryNeed> statistics;

    // The most the run holds at once: the base arrays and the larger of the
    // two phases.
    WideInteger peak() const;
};

// The memory the run of these parameters (checked by VALIDATE_INPUT) needs.
RunMemory run_memory_needs(const InputParameters& p);

// A byte count for a message, in decimal units with one decimal:
// "512 bytes", "1.6 GB", "32.4 GB".
std::string bytes_text(WideInteger bytes);

// Ends the run with error 179 when the peak cannot be counted in 64 bits,
// and with error 41 ("insufficient virtual memory") when `available` is 0 or
// more and the peak exceeds it; the detail line names what does not fit
// ("the covariance of 90000 cells needs 32.4 GB; 21.0 GB available").
void check_run_memory(const RunMemory& memory, std::int64_t available);

// The files the run writes into the working directory (Grid.out, the
// statistics and realization files its options ask for).
std::vector<std::string> run_output_names(const InputParameters& p);

// Refuses (status INPUT_REFUSED_STATUS) a run one of whose output names is
// a directory in `directory`: the run could not write that file.
void check_output_names(const InputParameters& p, const std::filesystem::path& directory = ".");

// Both checks, in this order; `memory_available` may be empty (no memory
// test, only the 64-bit count).
void check_run_resources(const InputParameters& p,
                         const std::function<std::int64_t()>& memory_available);

}  // namespace vostik
