#include "engine/generate_fields.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fileio/float_mode.h"
#include "fileio/routine_trace.h"
#include "fileio/text_file.h"

namespace vostik {

namespace {

// The 1000 draws that warm the additive generator up after its reseed.
constexpr int ADDITIVE_WARM_UP_DRAWS = 1000;

// The search ellipsoid reaches this many correlation lengths.
constexpr float SEARCH_RADIUS_IN_CORRELATION_LENGTHS = 6.0f;

// The neighbour count configuration asks for; the simulation caps it at what
// a kriging system holds.
constexpr std::int32_t UNCAPPED_NEIGHBOUR_COUNT = 10000;

// The kriging type of the settings: simple kriging with mean 0.
constexpr std::int32_t SIMPLE_KRIGING = 0;

// A line one realization writes, kept until the realizations before it have
// written theirs.
struct BufferedLine {
    bool run_log = false;  // false: console
    std::string text;
};

SimulationMessages buffering_messages(std::vector<BufferedLine>& lines) {
    SimulationMessages m;
    m.console = [&lines](std::string_view text) { lines.push_back({false, std::string(text)}); };
    m.run_log = [&lines](std::string_view text) { lines.push_back({true, std::string(text)}); };
    return m;
}

// Where both generators stand at some point of the run.
struct GeneratorStates {
    MinstdGenerator minstd;
    ADDITIVE_GENERATOR_STATE additive;
};

// What a realization in flight leaves for its turn to put its lines out.
struct RealizationSlot {
    std::vector<BufferedLine> lines;
    std::exception_ptr error;
    bool finished = false;
    GeneratorStates ended;  // where the realization left the generators
    // Its cells whose kriging system could not be solved as it stands.
    KrigingFallbacks fallbacks;
};

}  // namespace

double data_mean_of(std::int32_t NB_MEAS, const double* values) {
    const std::int32_t c = NB_MEAS > 0 ? NB_MEAS : 1;
    double mean = 0.0;
    for (std::int32_t i = 0; i < c; ++i) mean += values[i] / static_cast<double>(c);
    return mean;
}

std::int64_t progress_step(std::int64_t K) {
    const double decades = std::ceil(std::log10(static_cast<double>(std::max<std::int64_t>(K, 10))));
    std::int64_t step = 1;
    for (int e = 1; e < static_cast<int>(decades); ++e) step *= 10;
    return step;
}

std::string progress_line(std::int32_t PROCESS_ID, std::int32_t r, std::int32_t K) {
    return fileio::INTERNAL_WRITE([&](fileio::TextRecordWriter& w) {
        w.LITERAL("process ").INTEGER_FIELD(3, PROCESS_ID).LITERAL(": field n. ");
        w.INTEGER_FIELD(20, r).LITERAL(" out of ").INTEGER_FIELD(20, K);
    });
}

std::int32_t model_code_of(std::int32_t COV_TYPE) {
    switch (COV_TYPE) {
        case 1: return 2;
        case 3: return 1;
        case 4: return 3;
        case 5: return 6;
        case 6: return 7;
        case 7: return 8;
        default: return 0;
    }
}

RealizationInputs realization_inputs(const InputParameters& p, const double* coordinates) {
    RealizationInputs in;
    in.NB_MEAS = p.NB_MEAS, in.NX = p.NX, in.NY = p.NY, in.NZ = p.NZ;
    in.COV_TYPE = p.COV_TYPE, in.Y_SCHEME = p.Y_SCHEME;
    in.DX = fileio::narrow_to_float(p.DX), in.DY = fileio::narrow_to_float(p.DY);
    in.DZ = fileio::narrow_to_float(p.DZ);
    in.NUGGET = fileio::narrow_to_float(p.NUGGET);
    in.theta_1 = fileio::narrow_to_float(p.theta_1), in.theta_2 = fileio::narrow_to_float(p.theta_2);
    in.theta_3 = fileio::narrow_to_float(p.theta_3);
    in.SILL = fileio::narrow_to_float(p.SILL), in.SHAPE_PARAM = fileio::narrow_to_float(p.SHAPE_PARAM);
    in.a1 = fileio::narrow_to_float(p.a1), in.a2 = fileio::narrow_to_float(p.a2);
    in.a3 = fileio::narrow_to_float(p.a3);
    in.a1_lower = fileio::narrow_to_float(p.a1_lower);
    in.alpha = p.alpha;
    // The caller's table has R = max(NB_MEAS, 1) rows; the realization takes
    // the NB_MEAS measured ones, column by column.
    const std::int32_t m = std::max(p.NB_MEAS, 0);
    const std::int64_t R = std::max(p.NB_MEAS, 1);
    in.coordinates.resize(static_cast<std::size_t>(m) * 3);
    for (std::int32_t col = 0; col < 3; ++col)
        for (std::int32_t i = 0; i < m; ++i)
            in.coordinates[static_cast<std::size_t>(i + col * m)] =
                fileio::narrow_to_float(coordinates[i + col * R]);
    return in;
}

FieldGenerator::FieldGenerator(MinstdGenerator& minstd, SimulationMessages messages)
    : minstd_(minstd), messages_(std::move(messages)) {}

int FieldGenerator::realization_threads(std::int64_t K) {
    const std::int64_t available = std::max(omp_get_max_threads(), 1);
    return static_cast<int>(std::clamp<std::int64_t>(K, 1, available));
}

std::int64_t FieldGenerator::bytes_per_realization_in_flight(std::int32_t NB_MEAS) {
    // The start and its perturbed values (with the allocator's own words),
    // and the slot.
    constexpr std::int64_t ALLOCATION_OVERHEAD = 32;
    return static_cast<std::int64_t>(sizeof(RealizationStart) + sizeof(RealizationSlot)) +
           8 * static_cast<std::int64_t>(std::max(NB_MEAS, 0)) + ALLOCATION_OVERHEAD;
}

RunRecords build_run_records(const RealizationInputs& in) {
    fileio::RoutineScope scope("BUILD_RUN_RECORDS", __FILE__);
    RunRecords run;
    run.grid = grid_definition(in.NX, in.NY, in.NZ, in.DX, in.DY, in.DZ);

    // The search: an ellipsoid of six correlation lengths with the model's
    // anisotropy. The simulation caps the neighbour count itself.
    ENGINE_SETTINGS& settings = run.settings;
    const float reach = SEARCH_RADIUS_IN_CORRELATION_LENGTHS;
    const float radius = reach * in.a1;
    settings.search_radius_sq = radius * radius;
    settings.search_ratios = {(reach * in.a2) / radius, (reach * in.a3) / radius};
    settings.COARSE_GRID_LEVELS = 3;
    settings.kriging_type = SIMPLE_KRIGING;
    settings.search_angles = {in.theta_1, in.theta_2, in.theta_3};

    // The covariance model.
    run.MODEL_CODE = model_code_of(in.COV_TYPE);
    SgsModelParameters model;
    model.MODEL_CODE = run.MODEL_CODE;
    model.theta[0] = in.theta_1;
    model.theta[1] = in.theta_2;
    model.theta[2] = in.theta_3;
    model.a1 = in.a1;
    // A zero correlation length must not divide the anisotropy ratios by 0.
    const float a1_floor = std::max(in.a1, 1e-20f);
    model.ratios[0] = in.a2 / a1_floor;
    model.ratios[1] = in.a3 / a1_floor;
    model.NUGGET = in.NUGGET;
    model.SILL = in.SILL;
    model.SHAPE_PARAM = in.SHAPE_PARAM;
    model.a1_lower = in.a1_lower;
    run.model.configure(model);

    // An unknown model stops the first realization in its configuration,
    // before any table is needed.
    if (run.MODEL_CODE != 0) {
        run.model.SET_MATRICES(settings.search_angles.data(), settings.search_ratios.data());
        BUILD_COVARIANCE_TABLE(run.grid, settings, run.model, run.tables);
    }
    return run;
}

int FieldGenerator::PREPARE(const InputParameters& p, const double* coordinates, int threads) {
    fileio::RoutineScope scope("PREPARE_REALIZATIONS", __FILE__);
    simulators_.clear();
    prepared_ = false;
    in_ = realization_inputs(p, coordinates);
    records_ = build_run_records(in_);
    // One simulator per thread; where the memory gives out, the threads
    // that have their arrays do the work.
    const int wanted = std::max(threads, 1);
    for (int t = 0; t < wanted; ++t) {
        try {
            auto s = std::make_unique<RealizationSimulator>();
            s->reserve_for(records_, &path_sort_);
            simulators_.push_back(std::move(s));
        } catch (const std::bad_alloc&) {
            if (simulators_.empty()) throw;
            break;
        }
    }
    prepared_ = true;
    return simulators();
}

void FieldGenerator::GENERATE_FIELDS(std::int32_t first, std::int32_t last,
                                     const InputParameters& p,
                                     const MeasurementInputs& measurements, std::int32_t N,
                                     std::int32_t PROCESS_ID, double* G_FIELDS, double* Y_FIELDS) {
    fileio::RoutineScope scope("GENERATE_FIELDS", __FILE__);
    const std::int64_t cells = std::max<std::int64_t>(N, 0);
    if (cells != static_cast<std::int64_t>(std::max(p.NX, 0)) * std::max(p.NY, 0) * std::max(p.NZ, 0)) {
        throw std::invalid_argument("GENERATE_FIELDS: N differs from NX*NY*NZ");
    }
    const double data_mean = data_mean_of(p.NB_MEAS, measurements.values);

    const std::int64_t K = static_cast<std::int64_t>(last) - first + 1;
    if (K <= 0) return;
    std::fill(G_FIELDS, G_FIELDS + K * cells, 0.0);
    if (Y_FIELDS) std::fill(Y_FIELDS, Y_FIELDS + K * cells, 0.0);
    if (!prepared_) PREPARE(p, measurements.coordinates, realization_threads(K));

    // Every realization's start, in one pass in realization order: a thread
    // takes the next realization and its start under one lock, then
    // simulates it on its own.
    RealizationStreams streams(minstd_, additive_.state(), p.NB_MEAS, cells, p.Y_SCHEME,
                               measurements.values, measurements.error_variances, data_mean);

    // Realizations finish in any order; their console and run-log lines go
    // out in realization order. A realization's progress line goes out as
    // soon as every realization before it has put its lines out, before its
    // own lines; nothing goes out after a realization that failed. The
    // realizations in flight hold a slot each of a ring of
    // REALIZATIONS_IN_FLIGHT; a realization starts only when its slot is
    // free.
    const std::int64_t P = progress_step(K);
    const std::int64_t ring = std::min(K, REALIZATIONS_IN_FLIGHT);
    using Slot = RealizationSlot;
    std::vector<Slot> slots(static_cast<std::size_t>(ring));
    auto slot = [&](std::int64_t r) -> Slot& { return slots[static_cast<std::size_t>(r % ring)]; };

    std::mutex produce;              // the streams and next_start
    std::int64_t next_start = 0;     // the next realization to start
    std::mutex out_lock;             // the slots, the lines going out, the failure
    std::condition_variable slot_freed;
    std::int64_t next_out = 0, progress_out = 0;
    std::exception_ptr failure;
    GeneratorStates at_failure{minstd_, additive_.state()};
    // Where the last realization put out left the generators: where the
    // next one's draws begin.
    GeneratorStates last_out{minstd_, additive_.state()};
    std::atomic<std::int64_t> first_failed{K};
    // The loaded and fallen-back kriging systems of the realizations put out.
    KrigingFallbacks fallbacks;

    auto fail_at = [&](std::int64_t r, std::exception_ptr e, const GeneratorStates& states) {
        failure = std::move(e);
        at_failure = states;
        first_failed.store(r);
        slot_freed.notify_all();
    };
    auto put_out = [&] {  // called under out_lock
        while (!failure && next_out < K) {
            Slot& s = slot(next_out);
            if (progress_out == next_out) {
                ++progress_out;
                try {
                    if ((next_out + 1) % P == 0) {
                        messages_.console_line(progress_line(PROCESS_ID,
                                                             static_cast<std::int32_t>(next_out + 1),
                                                             static_cast<std::int32_t>(K)));
                    }
                } catch (...) {
                    // A progress line goes out before its realization's
                    // draws: the generators stand where the realization
                    // before it left them.
                    fail_at(next_out, std::current_exception(), last_out);
                    return;
                }
            }
            if (!s.finished) return;
            try {
                for (const BufferedLine& l : s.lines) {
                    if (l.run_log) {
                        messages_.run_log_line(l.text);
                    } else {
                        messages_.console_line(l.text);
                    }
                }
            } catch (...) {
                if (!s.error) s.error = std::current_exception();
            }
            if (s.error) {
                fail_at(next_out, s.error, s.ended);
                return;
            }
            last_out = s.ended;
            fallbacks += s.fallbacks;
            s = Slot{};
            ++next_out;
            slot_freed.notify_all();
        }
    };
    {
        std::lock_guard<std::mutex> hold(out_lock);
        put_out();
    }

    // A Y field asked for but not held is simulated and dropped.
    const bool drop_y = !Y_FIELDS && p.Y_SCHEME > 0;
    std::vector<std::vector<double>> y_dropped(drop_y ? simulators_.size() : 0);
    for (auto& y : y_dropped) y.resize(static_cast<std::size_t>(cells));
    const std::uint32_t mode = fileio::current_float_mode();
    const int threads = static_cast<int>(std::min<std::int64_t>(simulators(), K));
#pragma omp parallel num_threads(threads)
    {
        fileio::apply_float_mode(mode);
        const auto t = static_cast<std::size_t>(omp_get_thread_num());
        RealizationSimulator& simulator = *simulators_[t];
        double* const y_spare = drop_y ? y_dropped[t].data() : nullptr;
        for (;;) {
            std::int64_t r = -1;
            RealizationStart start;
            ADDITIVE_GENERATOR_STATE expected;
            std::exception_ptr error;
            {
                std::lock_guard<std::mutex> hold(produce);
                if (next_start >= K || next_start > first_failed.load()) break;
                r = next_start;
                {
                    std::unique_lock<std::mutex> out(out_lock);
                    slot_freed.wait(out, [&] { return r < next_out + ring || failure; });
                    if (failure) break;
                }
                ++next_start;
                try {
                    start = streams.next_start();
                    expected = streams.additive();
                } catch (...) {
                    error = std::current_exception();
                }
            }
            MinstdGenerator minstd = start.minstd;
            AdditiveGenerator additive(start.additive);
            std::vector<BufferedLine> lines;
            if (!error) {
                try {
                    const SimulationMessages messages = buffering_messages(lines);
                    double* g = G_FIELDS + r * cells;
                    double* y = Y_FIELDS ? Y_FIELDS + r * cells : y_spare;
                    CONFIGURE_AND_SIMULATE(simulator, start, minstd, additive, messages, g, y);
                    for (std::int64_t c = 0; c < cells; ++c) g[c] = g[c] + data_mean;
                    if (Y_FIELDS) {
                        for (std::int64_t c = 0; c < cells; ++c) y[c] = y[c] + data_mean;
                    }
                    // The realization must have taken exactly the draws its
                    // start was computed with.
                    if (additive.state() != expected || minstd.state() != start.after_path.state() ||
                        minstd.remembered_seed() != start.after_path.remembered_seed()) {
                        throw std::logic_error(
                            "GENERATE_FIELDS: a realization took other draws than its start assumed");
                    }
                } catch (...) {
                    error = std::current_exception();
                }
            }
            if (error) {
                std::int64_t seen = first_failed.load();
                while (r < seen && !first_failed.compare_exchange_weak(seen, r)) {
                }
            }
            std::lock_guard<std::mutex> out(out_lock);
            Slot& s = slot(r);
            s.lines = std::move(lines);
            s.error = error;
            s.ended = GeneratorStates{minstd, additive.state()};
            s.fallbacks = simulator.fallbacks;
            s.finished = true;
            put_out();
        }
    }

    // Both generators stand where the last realization (or the one that
    // failed) left them.
    if (failure) {
        minstd_ = at_failure.minstd;
        additive_ = AdditiveGenerator(at_failure.additive);
        std::rethrow_exception(failure);
    }
    // Kriging systems that could not be solved as they stand, over all the
    // realizations: those solved with the diagonal load in one line, those
    // drawn without their neighbours in another, each on the console and in
    // the run log; nothing when there were none.
    for (const std::string& line : {kriging_load_line(fallbacks, K), kriging_fallback_line(fallbacks, K)}) {
        if (line.empty()) continue;
        messages_.console_line(line);
        messages_.run_log_line(line);
    }
    // Seeds drawn again, or past the drawn ones, are noted in the run log.
    if (const std::string note = realization_seed_note(streams); !note.empty()) messages_.run_log_line(note);
    minstd_ = streams.minstd();
    additive_ = AdditiveGenerator(streams.additive());
}

void CONFIGURE_REALIZATION(RealizationSimulator& s, AdditiveGenerator& additive,
                           const SimulationMessages& messages, const RealizationInputs& in,
                           std::int32_t REALIZATION_SEED, const double* perturbed) {
    // The additive generator: word 1 is the realization's seed, then a
    // warm-up of discarded draws, taken in one jump.
    static const AdditiveJump warm_up(ADDITIVE_WARM_UP_DRAWS);
    additive.set_seed(REALIZATION_SEED);
    warm_up.apply(additive);

    s.search.max_found = UNCAPPED_NEIGHBOUR_COUNT;
    if (model_code_of(in.COV_TYPE) == 0) {
        const std::string text = "Please select a valid covariance model";
        messages.console_free_format(text);
        throw SimulationStop(text);
    }

    // The measurements, by grid axis: the first coordinate column runs along
    // y, the second along x.
    MEASUREMENT_SET& ms = s.measurements;
    ms.count = in.NB_MEAS;
    const std::int32_t m = std::max(in.NB_MEAS, 0);
    const float* coordinates = in.coordinates.data();
    ms.x.resize(static_cast<std::size_t>(m));
    ms.y.resize(static_cast<std::size_t>(m));
    ms.z.resize(static_cast<std::size_t>(m));
    ms.value.resize(static_cast<std::size_t>(m));
    for (std::int32_t i = 0; i < m; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        ms.x[ui] = coordinates[i + m];
        ms.y[ui] = coordinates[i];
        ms.z[ui] = coordinates[i + 2 * m];
        ms.value[ui] = fileio::narrow_to_float(perturbed[i]);
    }
}

void FieldGenerator::CONFIGURE_AND_SIMULATE(RealizationSimulator& s, const RealizationStart& start,
                                            MinstdGenerator& minstd, AdditiveGenerator& additive,
                                            const SimulationMessages& messages, double* G_WORK,
                                            double* Y_WORK) const {
    if (!prepared_) throw std::logic_error("CONFIGURE_AND_SIMULATE: the generator is not prepared");
    CONFIGURE_REALIZATION(s, additive, messages, in_, start.REALIZATION_SEED, start.perturbed.data());
    s.SIMULATE_REALIZATION(G_WORK, Y_WORK, in_.Y_SCHEME, in_.alpha, records_, minstd, additive,
                           messages);
}

}  // namespace vostik
