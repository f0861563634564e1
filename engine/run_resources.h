#pragma once
// What a run will need, worked out from its checked parameters before any
// file is touched: the memory of every array the run holds, how many
// realizations can run side by side in it, and the names of the files it
// will write.
//
// A run that the memory cannot hold even on one thread, whose output name
// is taken by a directory, whose folder takes no new files, or one of whose
// old outputs it may not remove, is refused
// here, before the previous run's outputs are removed and before any
// simulation time is spent, with a line that says what does not fit and how
// much it needs. Where the memory holds the run on fewer threads than the
// machine has, it runs on fewer (its files do not depend on the number).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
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

// Everything the run holds at once while its realizations are generated:
// the run takes it all before it deletes the previous outputs.
struct RunMemory {
    // Held once: the measurements, the realization arrays, the statistics
    // arrays, the bookkeeping of the realizations in flight, the covariance
    // table and search template (with what their building takes), the
    // random path's sort buffer, and the stack of the thread the run starts
    // on.
    std::vector<MemoryNeed> shared;
    // Held by each thread that simulates: the working arrays of its
    // realization.
    std::vector<MemoryNeed> per_thread;
    // The stack of each thread the run starts besides its first.
    MemoryNeed further_stack;

    // The memory of the run on `threads` threads.
    WideInteger peak(int threads) const;
    // The most threads, from 1 to `wanted`, whose run fits in `available`
    // bytes; 0 when not even one does.
    int threads_that_fit(int wanted, WideInteger available) const;
};

// The memory the run of these parameters (checked by VALIDATE_INPUT) needs.
RunMemory run_memory_needs(const InputParameters& p);

// A byte count for a message, in decimal units with one decimal:
// "512 bytes", "1.6 GB", "32.4 GB".
std::string bytes_text(WideInteger bytes);

// The number of threads the run takes, from 1 to `wanted`: all of them when
// `available` is negative (unknown) or holds the run on `wanted` threads,
// else as many as fit. Ends the run with error 179 when the memory on one
// thread cannot be counted in 64 bits, and with error 41 ("insufficient
// virtual memory") when not even one thread fits; the detail line names what
// does not fit ("the covariance of 90000 cells needs 32.4 GB; 21.0 GB
// available").
int plan_run_threads(const RunMemory& memory, int wanted, std::int64_t available);

// The files the run writes into the working directory (Grid.out, the
// statistics and realization files its options ask for), and the run log.
std::vector<std::string> run_output_names(const InputParameters& p);

// Refuses (status INPUT_REFUSED_STATUS) a run one of whose output names is
// a directory in `directory`: the run could not write that file.
void check_output_names(const InputParameters& p, const std::filesystem::path& directory = ".");

// The checks of the run's resources, in this order: output names, a folder
// that takes new files, old outputs the run may remove, memory. `memory_available` may be empty (no memory
// test, only the 64-bit count). Returns the number of threads the run takes
// (at most `wanted`).
int check_run_resources(const InputParameters& p,
                        const std::function<std::int64_t()>& memory_available, int wanted);

// The stack of a thread the run starts, in bytes: the size the threading
// runtime gives the threads it starts, which OMP_STACKSIZE (or, when that
// is not set or not valid, GOMP_STACKSIZE) sets, else the system's default
// for new threads.
std::int64_t thread_stack_bytes();
// The system's default stack size for new threads, in bytes; the thread
// the run starts on is counted at this size.
std::int64_t default_thread_stack_bytes();
// The bytes a value of OMP_STACKSIZE asks for, read as the threading
// runtime reads it: a whole number in kilobytes, or followed by B, K, M or
// G (either case), blanks allowed around both ("512M", " 64 g "). -1 for a
// value that is not such a size (the runtime then reads GOMP_STACKSIZE), 0
// for one below the runtime's minimum of 16 KB (it keeps its default).
std::int64_t openmp_stack_size(std::string_view value);

}  // namespace vostik
