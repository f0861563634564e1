#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/covariance_table.h"
#include "engine/float_mode.h"
#include "engine/generate_fields.h"
#include "engine/realization_streams.h"
#include "fileio/routine_trace.h"

namespace vostik {

namespace {

// The lines one realization writes, kept until the realizations before it
// have written theirs.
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

}  // namespace

int FieldGenerator::realization_threads(std::int64_t K) {
    const std::int64_t available = std::max(omp_get_max_threads(), 1);
    return static_cast<int>(std::clamp<std::int64_t>(K, 1, available));
}

void FieldGenerator::GENERATE_FIELDS_SIDE_BY_SIDE(const RealizationInputs& in, int threads) {
    fileio::RoutineScope scope("GENERATE_FIELDS_SIDE_BY_SIDE", __FILE__);
    const std::int64_t K = in.K, cells = in.cells;

    // Every realization's start, in one pass in realization order.
    RealizationStreams streams(minstd_, additive_.state(), in.NB_MEAS, cells, in.Y_SCHEME,
                               in.values, in.error_variances.data(), in.DATA_MEAN);
    const std::vector<RealizationStart> starts = realization_starts(streams, K);

    auto single = [](const std::vector<double>& v) {
        std::vector<float> f(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) f[i] = static_cast<float>(v[i]);
        return f;
    };
    auto configure = [&](RealizationSimulator& s, AdditiveGenerator& additive,
                         const SimulationMessages& messages, const RealizationStart& start) {
        const std::vector<float> perturbed = single(start.perturbed);
        CONFIGURE_REALIZATION(s, additive, messages, start.REALIZATION_SEED, in.NB_MEAS, in.NX,
                              in.NY, in.NZ, in.DX, in.DY, in.DZ, in.NUGGET, in.theta_1,
                              in.theta_2, in.theta_3, in.COV_TYPE, in.SILL, in.SHAPE_PARAM, in.a1,
                              in.a2, in.a3, in.a1_lower, perturbed.data(), in.coordinates.data());
    };

    // The table and template, as the first realization builds them; every
    // realization then only reads them.
    if (!tables_.built) {
        AdditiveGenerator scratch(starts.front().additive);
        configure(simulator_, scratch, messages_, starts.front());
        simulator_.model.SET_MATRICES(simulator_.settings.search_angles.data(),
                                      simulator_.settings.search_ratios.data());
        BUILD_COVARIANCE_TABLE(simulator_.grid, simulator_.settings, simulator_.model, tables_);
    }

    // Realizations finish in any order; their console and run-log lines go
    // out in realization order, each realization's progress line first, and
    // nothing of a realization after one that failed.
    const std::int64_t P = progress_step(K);
    std::vector<std::vector<BufferedLine>> lines(static_cast<std::size_t>(K));
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(K));
    std::vector<char> finished(static_cast<std::size_t>(K), 0);
    std::int64_t next_out = 0;
    std::exception_ptr failure;
    std::atomic<std::int64_t> first_failed{K};

    auto put_out_finished = [&] {  // called under the lock
        while (!failure && next_out < K && finished[static_cast<std::size_t>(next_out)]) {
            const auto r = static_cast<std::size_t>(next_out);
            try {
                if ((next_out + 1) % P == 0) {
                    messages_.console_line(progress_line(in.PROCESS_ID,
                                                         static_cast<std::int32_t>(next_out + 1),
                                                         static_cast<std::int32_t>(K)));
                }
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
                failure = errors[r];
                first_failed.store(next_out);
                return;
            }
            ++next_out;
        }
    };

    // Each thread holds its realization's value field, flags and path (9
    // bytes a cell); the path's sort keys (16 bytes a cell) are held by one
    // thread at a time.
    std::mutex path_lock;
    const std::uint32_t mode = CURRENT_FLOAT_MODE();
#pragma omp parallel num_threads(threads)
    {
        APPLY_FLOAT_MODE(mode);
        RealizationSimulator simulator;  // this thread's records
        simulator.path_lock = &path_lock;
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t r = 0; r < K; ++r) {
            const auto ur = static_cast<std::size_t>(r);
            if (r < first_failed.load()) {
                try {
                    const RealizationStart& start = starts[ur];
                    MinstdGenerator minstd = start.minstd;
                    AdditiveGenerator additive(start.additive);
                    const SimulationMessages messages = buffering_messages(lines[ur]);
                    double* g = in.G_FIELDS + r * cells;
                    // Without Y_FIELDS no Y field is asked for (Y_SCHEME <= 0).
                    double* y = in.Y_FIELDS ? in.Y_FIELDS + r * cells : nullptr;
                    configure(simulator, additive, messages, start);
                    simulator.SIMULATE_REALIZATION(g, y, in.Y_SCHEME, in.alpha,
                                                   static_cast<std::int32_t>(r + 1), tables_,
                                                   minstd, additive, messages);
                    for (std::int64_t i = 0; i < cells; ++i) g[i] = g[i] + in.DATA_MEAN;
                    if (in.Y_FIELDS) {
                        for (std::int64_t i = 0; i < cells; ++i) y[i] = y[i] + in.DATA_MEAN;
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
            }
#pragma omp critical(vostik_realization_lines)
            {
                finished[ur] = 1;
                put_out_finished();
            }
        }
    }
    if (failure) std::rethrow_exception(failure);

    // Both generators stand where the last realization left them.
    minstd_ = streams.minstd();
    additive_ = AdditiveGenerator(streams.additive());
}

}  // namespace vostik
