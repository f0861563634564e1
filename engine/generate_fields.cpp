#include "engine/generate_fields.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fileio/float_mode.h"
#include "engine/kriging/packed_elimination.h"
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

void FieldGenerator::GENERATE_FIELDS(std::int32_t first, std::int32_t last,
                                     const InputParameters& p,
                                     const MeasurementInputs& measurements, std::int32_t N,
                                     std::int32_t PROCESS_ID, double* G_FIELDS, double* Y_FIELDS) {
    fileio::RoutineScope scope("GENERATE_FIELDS", __FILE__);
    const std::int64_t cells = std::max<std::int64_t>(N, 0);
    if (cells != static_cast<std::int64_t>(std::max(p.NX, 0)) * std::max(p.NY, 0) * std::max(p.NZ, 0)) {
        throw std::invalid_argument("GENERATE_FIELDS: N differs from NX*NY*NZ");
    }
    const std::int32_t m = std::max(p.NB_MEAS, 0);

    // Only the diagonal of the error matrix is used: each measurement's
    // error variance.
    std::vector<double> error_matrix(static_cast<std::size_t>(m) * m);
    UNPACK_SYMMETRIC(error_matrix.data(), measurements.MEASUREMENT_COV, p.NB_MEAS);
    std::vector<double> error_variances(static_cast<std::size_t>(m));
    for (std::int32_t i = 0; i < m; ++i)
        error_variances[static_cast<std::size_t>(i)] = error_matrix[static_cast<std::size_t>(i) * m + i];
    const double data_mean = data_mean_of(p.NB_MEAS, measurements.values);

    const std::int64_t K = static_cast<std::int64_t>(last) - first + 1;
    if (K <= 0) return;
    std::fill(G_FIELDS, G_FIELDS + K * cells, 0.0);
    if (Y_FIELDS) std::fill(Y_FIELDS, Y_FIELDS + K * cells, 0.0);
    const RealizationInputs in = realization_inputs(p, measurements.coordinates);

    // Every realization's start, in one pass in realization order.
    RealizationStreams streams(minstd_, additive_.state(), p.NB_MEAS, cells, p.Y_SCHEME,
                               measurements.values, error_variances.data(), data_mean);
    const std::vector<RealizationStart> starts = realization_starts(streams, K);

    // Realizations finish in any order; their console and run-log lines go
    // out in realization order. A realization's progress line goes out as
    // soon as every realization before it has put its lines out, before its
    // own lines; nothing goes out after a realization that failed.
    const std::int64_t P = progress_step(K);
    std::vector<std::vector<BufferedLine>> lines(static_cast<std::size_t>(K));
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(K));
    std::vector<char> finished(static_cast<std::size_t>(K), 0);
    // The generators where a realization left them (at its failure, too).
    std::vector<GeneratorStates> ended(static_cast<std::size_t>(K));
    // Kriging fallbacks: each realization's count of cells drawn from the
    // model's own distribution (summed after the realizations).
    std::vector<KrigingFallbacks> fallbacks(static_cast<std::size_t>(K));
    std::int64_t next_out = 0, progress_out = 0;
    std::exception_ptr failure;
    GeneratorStates at_failure{minstd_, additive_.state()};
    std::atomic<std::int64_t> first_failed{K};

    auto fail_at = [&](std::int64_t r, std::exception_ptr e, const GeneratorStates& states) {
        failure = std::move(e);
        at_failure = states;
        first_failed.store(r);
    };
    auto put_out = [&] {  // called under the lock
        while (!failure && next_out < K) {
            const auto r = static_cast<std::size_t>(next_out);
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
                    const GeneratorStates before =
                        next_out == 0 ? GeneratorStates{minstd_, additive_.state()}
                                      : GeneratorStates{starts[r - 1].after_path, starts[r].additive};
                    fail_at(next_out, std::current_exception(), before);
                    return;
                }
            }
            if (!finished[r]) return;
            try {
                for (const BufferedLine& l : lines[r]) {
                    if (l.run_log) {
                        messages_.run_log_line(l.text);
                    } else {
                        messages_.console_line(l.text);
                    }
                }
            } catch (...) {
                if (!errors[r]) errors[r] = std::current_exception();
            }
            lines[r].clear();
            lines[r].shrink_to_fit();
            if (errors[r]) {
                fail_at(next_out, errors[r], ended[r]);
                return;
            }
            ++next_out;
        }
    };
    put_out();
    if (failure) {
        minstd_ = at_failure.minstd;
        additive_ = AdditiveGenerator(at_failure.additive);
        std::rethrow_exception(failure);
    }

    // An unknown model stops every realization in its configuration, before
    // any table is needed.
    if (!tables_.built && model_code_of(in.COV_TYPE) != 0) build_tables(in, starts.front());

    // Each thread holds its realization's value field, flags and path (9
    // bytes a cell); the path's sort keys (16 bytes a cell) are held by one
    // thread at a time.
    std::mutex path_lock;
    const std::uint32_t mode = fileio::current_float_mode();
#pragma omp parallel num_threads(realization_threads(K))
    {
        fileio::apply_float_mode(mode);
        RealizationSimulator simulator;  // this thread's records
        simulator.path_lock = &path_lock;
        // A Y field asked for but not held is simulated and dropped.
        std::vector<double> y_dropped;
        if (!Y_FIELDS && p.Y_SCHEME > 0) y_dropped.resize(static_cast<std::size_t>(cells));
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t r = 0; r < K; ++r) {
            const auto ur = static_cast<std::size_t>(r);
            if (r < first_failed.load()) {
                const RealizationStart& start = starts[ur];
                MinstdGenerator minstd = start.minstd;
                AdditiveGenerator additive(start.additive);
                try {
                    const SimulationMessages messages = buffering_messages(lines[ur]);
                    double* g = G_FIELDS + r * cells;
                    double* y = Y_FIELDS ? Y_FIELDS + r * cells : (y_dropped.empty() ? nullptr : y_dropped.data());
                    CONFIGURE_AND_SIMULATE(simulator, in, start, minstd, additive, messages, g, y);
                    fallbacks[ur] = simulator.fallbacks;  // kriging fallbacks
                    for (std::int64_t i = 0; i < cells; ++i) g[i] = g[i] + data_mean;
                    if (Y_FIELDS) {
                        for (std::int64_t i = 0; i < cells; ++i) y[i] = y[i] + data_mean;
                    }
                    // The realization must have taken exactly the draws the
                    // starts were computed with.
                    const ADDITIVE_GENERATOR_STATE& expected =
                        r + 1 == K ? streams.additive() : starts[ur + 1].additive;
                    if (additive.state() != expected ||
                        minstd.state() != start.after_path.state() ||
                        minstd.remembered_seed() != start.after_path.remembered_seed()) {
                        throw std::logic_error(
                            "GENERATE_FIELDS: a realization took other draws than its start assumed");
                    }
                } catch (...) {
                    errors[ur] = std::current_exception();
                    std::int64_t seen = first_failed.load();
                    while (r < seen && !first_failed.compare_exchange_weak(seen, r)) {
                    }
                }
                ended[ur] = GeneratorStates{minstd, additive.state()};
            }
#pragma omp critical(vostik_realization_lines)
            {
                finished[ur] = 1;
                put_out();
            }
        }
    }

    // Both generators stand where the last realization (or the one that
    // failed) left them.
    if (failure) {
        minstd_ = at_failure.minstd;
        additive_ = AdditiveGenerator(at_failure.additive);
        std::rethrow_exception(failure);
    }
    // Kriging fallbacks: cells whose kriging system was singular or
    // ill-conditioned, over all the realizations, in one line on the console
    // and in the run log; nothing when there were none.
    {
        KrigingFallbacks total;
        for (const KrigingFallbacks& f : fallbacks) total += f;
        if (const std::string line = kriging_fallback_line(total, K); !line.empty()) {
            messages_.console_line(line);
            messages_.run_log_line(line);
        }
    }
    // Seeds drawn again, or past the drawn ones, are noted in the run log.
    if (const std::string note = realization_seed_note(streams); !note.empty()) messages_.run_log_line(note);
    minstd_ = streams.minstd();
    additive_ = AdditiveGenerator(streams.additive());
}

void FieldGenerator::build_tables(const RealizationInputs& in, const RealizationStart& first) {
    RealizationSimulator s;
    AdditiveGenerator scratch(first.additive);
    CONFIGURE_REALIZATION(s, scratch, messages_, in, first.REALIZATION_SEED, first.perturbed.data());
    s.model.SET_MATRICES(s.settings.search_angles.data(), s.settings.search_ratios.data());
    BUILD_COVARIANCE_TABLE(s.grid, s.settings, s.model, tables_);
}

void CONFIGURE_REALIZATION(RealizationSimulator& s, AdditiveGenerator& additive,
                           const SimulationMessages& messages, const RealizationInputs& in,
                           std::int32_t REALIZATION_SEED, const double* perturbed) {
    s.grid = grid_definition(in.NX, in.NY, in.NZ, in.DX, in.DY, in.DZ);

    // The additive generator: word 1 is the realization's seed, then a
    // warm-up of discarded draws.
    additive.set_seed(REALIZATION_SEED);
    for (int i = 0; i < ADDITIVE_WARM_UP_DRAWS; ++i) (void)additive.ADDITIVE_UNIFORM();

    // The search: an ellipsoid of six correlation lengths with the model's
    // anisotropy. The simulation caps the neighbour count itself.
    ENGINE_SETTINGS& settings = s.settings;
    const float reach = SEARCH_RADIUS_IN_CORRELATION_LENGTHS;
    const float radius = reach * in.a1;
    settings.search_radius_sq = radius * radius;
    settings.search_ratios = {(reach * in.a2) / radius, (reach * in.a3) / radius};
    s.search.max_found = UNCAPPED_NEIGHBOUR_COUNT;
    settings.COARSE_GRID_LEVELS = 3;
    settings.kriging_type = SIMPLE_KRIGING;
    settings.search_angles = {in.theta_1, in.theta_2, in.theta_3};

    // The covariance model.
    const std::int32_t code = model_code_of(in.COV_TYPE);
    if (code == 0) {
        const std::string text = "Please select a valid covariance model";
        messages.console_free_format(text);
        throw SimulationStop(text);
    }
    SgsModelParameters model;
    model.MODEL_CODE = code;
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
    s.model.configure(model);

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

void FieldGenerator::CONFIGURE_AND_SIMULATE(RealizationSimulator& s, const RealizationInputs& in,
                                            const RealizationStart& start,
                                            MinstdGenerator& minstd, AdditiveGenerator& additive,
                                            const SimulationMessages& messages, double* G_WORK,
                                            double* Y_WORK) {
    CONFIGURE_REALIZATION(s, additive, messages, in, start.REALIZATION_SEED, start.perturbed.data());
    s.SIMULATE_REALIZATION(G_WORK, Y_WORK, in.Y_SCHEME, in.alpha, tables_, minstd, additive,
                           messages);
}

}  // namespace vostik
