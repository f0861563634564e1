#include "engine/generate_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/box_muller.h"
#include "engine/unpack_symmetric.h"
#include "fileio/routine_trace.h"
#include "fileio/text_file.h"

namespace vostik {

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

FieldGenerator::FieldGenerator(MinstdGenerator& minstd, SimulationMessages messages)
    : minstd_(minstd), messages_(std::move(messages)) {}

void FieldGenerator::GENERATE_FIELDS(
    std::int32_t first, std::int32_t last, double SILL, double NUGGET, double SHAPE_PARAM,
    double a1, double a2, double a3, double a1_lower, double DX, double DY, double DZ,
    double theta_1, double theta_2, double theta_3, std::int32_t COV_TYPE, std::int32_t NB_MEAS,
    std::int32_t N, std::int32_t NX, std::int32_t NY, std::int32_t NZ, std::int32_t /*NMC*/,
    const double* coordinates, const double* MEASUREMENT_COV, const double* values,
    std::int32_t PROCESS_ID, double* G_FIELDS, double* Y_FIELDS, std::int32_t Y_SCHEME,
    double alpha) {
    fileio::RoutineScope scope("GENERATE_FIELDS", __FILE__);
    const std::int64_t cells = std::max<std::int64_t>(N, 0);
    if (cells != static_cast<std::int64_t>(std::max(NX, 0)) * std::max(NY, 0) * std::max(NZ, 0)) {
        throw std::invalid_argument("GENERATE_FIELDS: N differs from NX*NY*NZ");
    }
    const std::int32_t m = std::max(NB_MEAS, 0);
    const std::int32_t R = std::max(NB_MEAS, 1);

    // The error variances (the diagonal of the error matrix), the data mean
    // and a copy of the coordinates.
    std::vector<double> error_matrix(static_cast<std::size_t>(m) * m);
    UNPACK_SYMMETRIC(error_matrix.data(), MEASUREMENT_COV, NB_MEAS);
    const double data_mean = data_mean_of(NB_MEAS, values);
    std::vector<double> coords(static_cast<std::size_t>(m) * 3);
    for (std::int32_t col = 0; col < 3; ++col)
        for (std::int32_t i = 0; i < m; ++i)
            coords[static_cast<std::size_t>(i + col * m)] = coordinates[i + static_cast<std::int64_t>(col) * R];
    std::vector<double> perturbed(static_cast<std::size_t>(m));

    const std::int64_t K = static_cast<std::int64_t>(last) - first + 1;
    if (K <= 0) return;
    std::fill(G_FIELDS, G_FIELDS + K * cells, 0.0);
    if (Y_FIELDS) std::fill(Y_FIELDS, Y_FIELDS + K * cells, 0.0);

    // With more than one thread the realizations run side by side, to the
    // same results. A run that stops in its first realization (an unknown
    // model or Y scheme) takes the one-by-one loop.
    const int threads = realization_threads(K);
    if (threads > 1 && model_code_of(COV_TYPE) != 0 && Y_SCHEME <= 2 && (Y_SCHEME <= 0 || Y_FIELDS)) {
        RealizationInputs in;
        in.NB_MEAS = NB_MEAS, in.NX = NX, in.NY = NY, in.NZ = NZ, in.COV_TYPE = COV_TYPE;
        in.Y_SCHEME = Y_SCHEME, in.PROCESS_ID = PROCESS_ID;
        in.DX = static_cast<float>(DX), in.DY = static_cast<float>(DY), in.DZ = static_cast<float>(DZ);
        in.NUGGET = static_cast<float>(NUGGET);
        in.theta_1 = static_cast<float>(theta_1), in.theta_2 = static_cast<float>(theta_2);
        in.theta_3 = static_cast<float>(theta_3);
        in.SILL = static_cast<float>(SILL), in.SHAPE_PARAM = static_cast<float>(SHAPE_PARAM);
        in.a1 = static_cast<float>(a1), in.a2 = static_cast<float>(a2), in.a3 = static_cast<float>(a3);
        in.a1_lower = static_cast<float>(a1_lower);
        in.alpha = alpha;
        in.coordinates.resize(coords.size());
        for (std::size_t e = 0; e < coords.size(); ++e) in.coordinates[e] = static_cast<float>(coords[e]);
        in.values = values;
        in.error_variances.resize(static_cast<std::size_t>(m));
        for (std::int32_t i = 0; i < m; ++i)
            in.error_variances[static_cast<std::size_t>(i)] = error_matrix[static_cast<std::size_t>(i) * m + i];
        in.DATA_MEAN = data_mean;
        in.cells = cells, in.K = K;
        in.G_FIELDS = G_FIELDS, in.Y_FIELDS = Y_FIELDS;
        GENERATE_FIELDS_SIDE_BY_SIDE(in, threads);
        return;
    }

    std::vector<double> G_WORK(static_cast<std::size_t>(cells)), Y_WORK(static_cast<std::size_t>(cells));
    const std::int64_t P = progress_step(K);
    std::vector<float> perturbed_single(static_cast<std::size_t>(m));
    std::vector<float> coords_single(static_cast<std::size_t>(m) * 3);

    for (std::int64_t r = 1; r <= K; ++r) {
        if (r % P == 0) {
            messages_.console_line(progress_line(PROCESS_ID, static_cast<std::int32_t>(r),
                                                 static_cast<std::int32_t>(K)));
        }
        for (std::int32_t i = 0; i < m; ++i) {
            const double g = box_muller_normal(minstd_);
            const double variance = error_matrix[static_cast<std::size_t>(i) * m + i];
            perturbed[static_cast<std::size_t>(i)] = (values[i] - data_mean) + std::sqrt(variance) * g;
        }
        const std::int32_t REALIZATION_SEED = minstd_.MINSTD_INTEGER() + 1;

        for (std::int32_t i = 0; i < m; ++i)
            perturbed_single[static_cast<std::size_t>(i)] = static_cast<float>(perturbed[static_cast<std::size_t>(i)]);
        for (std::size_t e = 0; e < coords.size(); ++e) coords_single[e] = static_cast<float>(coords[e]);

        CONFIGURE_AND_SIMULATE(REALIZATION_SEED, NB_MEAS, NX, NY, NZ, static_cast<float>(DX),
                               static_cast<float>(DY), static_cast<float>(DZ),
                               static_cast<float>(NUGGET), static_cast<float>(theta_1),
                               static_cast<float>(theta_2), static_cast<float>(theta_3), COV_TYPE,
                               static_cast<float>(SILL), static_cast<float>(SHAPE_PARAM),
                               static_cast<float>(a1), static_cast<float>(a2),
                               static_cast<float>(a3), static_cast<float>(a1_lower),
                               perturbed_single.data(), coords_single.data(), G_WORK.data(),
                               Y_WORK.data(), Y_SCHEME, alpha, static_cast<std::int32_t>(r));

        double* g_column = G_FIELDS + (r - 1) * cells;
        for (std::int64_t i = 0; i < cells; ++i) g_column[i] = G_WORK[static_cast<std::size_t>(i)] + data_mean;
        if (Y_FIELDS) {
            double* y_column = Y_FIELDS + (r - 1) * cells;
            for (std::int64_t i = 0; i < cells; ++i) y_column[i] = Y_WORK[static_cast<std::size_t>(i)] + data_mean;
        }
    }
}

void CONFIGURE_REALIZATION(RealizationSimulator& s, AdditiveGenerator& additive,
                           const SimulationMessages& messages, std::int32_t REALIZATION_SEED,
                           std::int32_t NB_MEAS, std::int32_t NX, std::int32_t NY,
                           std::int32_t NZ, float DX, float DY, float DZ, float NUGGET,
                           float theta_1, float theta_2, float theta_3, std::int32_t COV_TYPE,
                           float SILL, float SHAPE_PARAM, float a1, float a2, float a3,
                           float a1_lower, const float* perturbed, const float* coordinates) {
    // The grid.
    GRID_DEFINITION& grid = s.grid;
    grid.x0 = DX * 0.5f;
    grid.y0 = DY * 0.5f;
    grid.z0 = DZ * 0.5f;
    grid.NX = NX;
    grid.NY = NY;
    grid.NZ = NZ;
    grid.DX = DX;
    grid.DY = DY;
    grid.DZ = DZ;
    const std::int64_t nxy = static_cast<std::int64_t>(NX) * NY;
    const std::int64_t n = nxy * NZ;
    if (NX < 0 || NY < 0 || NZ < 0 || n > std::numeric_limits<std::int32_t>::max()) {
        throw std::invalid_argument("CONFIGURE_AND_SIMULATE: grid size outside the 32-bit cell count");
    }
    grid.NXY = static_cast<std::int32_t>(nxy);
    grid.N = static_cast<std::int32_t>(n);

    // The additive generator: word 1 is the realization's seed, then a
    // warm-up of 1000 discarded draws.
    additive.set_seed(REALIZATION_SEED);
    for (int i = 0; i < 1000; ++i) (void)additive.ADDITIVE_UNIFORM();

    // The search: an ellipsoid of six correlation lengths with the model's
    // anisotropy.
    ENGINE_SETTINGS& settings = s.settings;
    const float radius = 6.0f * a1;
    settings.search_radius_sq = radius * radius;
    settings.search_ratios = {(6.0f * a2) / radius, (6.0f * a3) / radius};
    s.search.max_found = 10000;
    settings.COARSE_GRID_LEVELS = 3;
    settings.kriging_type = 0;
    settings.search_angles = {theta_1, theta_2, theta_3};

    // The covariance model.
    const std::int32_t code = model_code_of(COV_TYPE);
    if (code == 0) {
        const std::string text = "Please select a valid covariance model";
        messages.console_free_format(text);
        throw SimulationStop(text);
    }
    SgsModelParameters p;
    p.MODEL_CODE = code;
    p.theta[0] = theta_1;
    p.theta[1] = theta_2;
    p.theta[2] = theta_3;
    p.a1 = a1;
    const float a1_floor = std::max(a1, 1e-20f);
    p.ratios[0] = a2 / a1_floor;
    p.ratios[1] = a3 / a1_floor;
    p.NUGGET = NUGGET;
    p.SILL = SILL;
    p.SHAPE_PARAM = SHAPE_PARAM;
    p.a1_lower = a1_lower;
    s.model.configure(p);

    // The measurements, by grid axis: the first coordinate column runs along
    // y, the second along x.
    MEASUREMENT_SET& ms = s.measurements;
    ms.count = NB_MEAS;
    const std::int32_t m = std::max(NB_MEAS, 0);
    ms.x.resize(static_cast<std::size_t>(m));
    ms.y.resize(static_cast<std::size_t>(m));
    ms.z.resize(static_cast<std::size_t>(m));
    ms.value.resize(static_cast<std::size_t>(m));
    for (std::int32_t i = 0; i < m; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        ms.x[ui] = coordinates[i + m];
        ms.y[ui] = coordinates[i];
        ms.z[ui] = coordinates[i + 2 * m];
        ms.value[ui] = perturbed[i];
    }
}

void FieldGenerator::CONFIGURE_AND_SIMULATE(
    std::int32_t REALIZATION_SEED, std::int32_t NB_MEAS, std::int32_t NX, std::int32_t NY,
    std::int32_t NZ, float DX, float DY, float DZ, float NUGGET, float theta_1, float theta_2,
    float theta_3, std::int32_t COV_TYPE, float SILL, float SHAPE_PARAM, float a1, float a2,
    float a3, float a1_lower, const float* perturbed, const float* coordinates, double* G_WORK,
    double* Y_WORK, std::int32_t Y_SCHEME, double alpha, std::int32_t realization) {
    RealizationSimulator& s = simulator_;
    CONFIGURE_REALIZATION(s, additive_, messages_, REALIZATION_SEED, NB_MEAS, NX, NY, NZ, DX, DY,
                          DZ, NUGGET, theta_1, theta_2, theta_3, COV_TYPE, SILL, SHAPE_PARAM, a1,
                          a2, a3, a1_lower, perturbed, coordinates);
    s.SIMULATE_REALIZATION(G_WORK, Y_WORK, Y_SCHEME, alpha, realization, tables_, minstd_,
                           additive_, messages_);
}

}  // namespace vostik
