#include "engine/generate_run_fields.h"

#include <cstdint>
#include <limits>

#include "engine/generate_fields.h"
#include "fileio/failure.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

// N x K doubles, the byte count checked against 64 bits and the address space.
void allocate_fields(std::vector<double>& fields, std::int64_t n, std::int64_t k) {
    const std::int64_t max_elements = std::numeric_limits<std::int64_t>::max() / 8;
    if (n > 0 && k > max_elements / n) fileio::RAISE(fileio::ARRAY_SIZE_OVERFLOW);
    const std::int64_t count = n * k;
    if (static_cast<std::uint64_t>(count) > fields.max_size()) fileio::RAISE(fileio::ARRAY_SIZE_OVERFLOW);
    fields.assign(static_cast<std::size_t>(count), 0.0);  // std::bad_alloc: error 41
}

}  // namespace

void GENERATE_RUN_FIELDS(EngineRun& run) {
    fileio::RoutineScope scope("GENERATE_RUN_FIELDS", __FILE__);
    const InputParameters& p = run.input;

    // One second of wall-clock time before the realizations; being a pause,
    // it adds nothing to the CPU time that the run log reports.
    if (run.env.pause) run.env.pause(1.0);

    // G_FIELDS, then Y_FIELDS. Without a Y field (Y_SCHEME <= 0) no
    // output reads Y_FIELDS, so it is not held.
    const std::int64_t n = run.N > 0 ? run.N : 0;
    const std::int64_t k = p.NMC > 0 ? p.NMC : 0;
    const bool with_y = p.Y_SCHEME > 0;
    // The whole ensemble is asked for before the first realization: one that
    // the memory cannot hold ends here with "insufficient virtual memory",
    // not later through the system running out of pages.
    // (A byte count beyond 64 bits is left to the allocation, error 179.)
    const std::int64_t max_elements = std::numeric_limits<std::int64_t>::max() / 8;
    if (run.env.memory_available && n > 0 && k <= max_elements / n) {
        const std::int64_t per_array = n * k * 8;
        const std::int64_t available = run.env.memory_available();
        if (available >= 0 &&
            (per_array > available || (with_y && per_array > available - per_array)))
            fileio::RAISE(fileio::INSUFFICIENT_MEMORY);
    }
    allocate_fields(run.G_FIELDS, n, k);
    if (with_y) {
        allocate_fields(run.Y_FIELDS, n, k);
    } else {
        std::vector<double>().swap(run.Y_FIELDS);
    }

    // Every realization, 1 to NMC.
    FieldGenerator generator(run.minstd);
    const MeasurementInputs measurements{run.measurement_column(1), run.MEASUREMENT_COV.data(),
                                         run.measurement_column(4)};
    generator.GENERATE_FIELDS(1, p.NMC, p, measurements, static_cast<std::int32_t>(n), PROCESS_ID,
                              run.G_FIELDS.data(), with_y ? run.Y_FIELDS.data() : nullptr);
}

}  // namespace vostik
