#pragma once
// A covariance table and search template built as a run builds them, for an
// isotropic model: the fixture of the table, search and kriging tests.
#include "engine/kriging/covariance_table.h"
#include "engine/kriging/sgs_model.h"
#include "engine/kriging/sgs_records.h"

namespace vostik_test {

// Model and settings as configuration sets them for an isotropic model.
struct TableSetup {
    vostik::GRID_DEFINITION grid;
    vostik::ENGINE_SETTINGS settings;
    vostik::SgsModel model;
    vostik::SimulationTables tables;
    TableSetup(vostik::GRID_DEFINITION g, int code, float sill, float nugget, float a1) : grid(g) {
        vostik::SgsModelParameters p;
        p.MODEL_CODE = code;
        p.SILL = sill;
        p.NUGGET = nugget;
        p.a1 = a1;
        model.configure(p);
        const float r = 6.0f * a1;
        settings.search_radius_sq = r * r;
        settings.search_ratios = {(6.0f * a1) / r, (6.0f * a1) / r};
        model.SET_MATRICES(settings.search_angles.data(), settings.search_ratios.data());
        vostik::BUILD_COVARIANCE_TABLE(grid, settings, model, tables);
    }
};

}  // namespace vostik_test
