#pragma once
// The front end's shared state: every variable that the menu and button
// callbacks read and write. It lives as long as the program; at start every
// variable is zero, false or blank except where a start value is given here
// (MAIN__ sets OUTPUT_OPTIONS, MAP_COUNTER and VARIO_COUNTER once more at
// start so that the order of events is explicit there).
//
// MYGLOB holds the project: its parameters and its name. MYDATA holds the
// rest: flags, counters, variogram results, form texts and widget ids.
// Reals are single precision, counts and codes 32-bit signed integers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace MYGLOB {

// Grid: cells along x, y, z; domain lengths; cell sizes.
inline std::int32_t NX = 0, NY = 0, NZ = 0;
inline float XMAX = 0.0f, YMAX = 0.0f, ZMAX = 0.0f;
inline float DX = 0.0f, DY = 0.0f, DZ = 0.0f;

// Number of measurements of G; covariance model code (1, 3, 4, 5, 6, 7).
inline std::int32_t NB_MEAS = 0;
inline std::int32_t COV_TYPE = 0;

// SILL is kept in two slots that every writer sets to the same value: the
// form shows the first slot for the models 1, 3, 4 and the second for 5, 6, 7.
inline std::array<float, 2> SILL{0.0f, 0.0f};
inline float NUGGET = 0.0f;

// Model parameters, each model in slots of its own.
inline float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;       // correlation lengths
inline float MATERN_SCALE = 0.0f, MATERN_SHAPE = 0.0f;
inline float LOWER_CUT = 0.0f, UPPER_CUT = 0.0f, HURST = 0.0f;  // TPV
inline float theta_1 = 0.0f, theta_2 = 0.0f, theta_3 = 0.0f;  // degrees

// Generation options.
inline std::int32_t NMC = 0;       // number of realizations
inline std::int32_t seed = 0;
inline std::int32_t Y_SCHEME = 0;  // 0 Gaussian, 1 Sub-Gaussian
inline float alpha = 0.0f;
// Mean, covariance, variance and realization file options.
inline std::array<std::int32_t, 4> OUTPUT_OPTIONS{2, 2, 2, 2};

// Project name: 50 characters, blank-padded, without directory and
// extension; FILE_NAME_LEN of 0 or less stands for the empty name.
inline constexpr std::size_t FILE_NAME_SIZE = 50;
inline std::string FILE_NAME(FILE_NAME_SIZE, ' ');
inline std::int32_t FILE_NAME_LEN = 0;

}  // namespace MYGLOB

namespace MYDATA {

// Set once the generator has returned since the program started, and once a
// variogram has been computed; both stay set until the program ends.
inline bool GENERATOR_HAS_RUN = false;
inline bool VARIO_COMPUTED = false;

// Which plot PLOT2D draws, and the realizations shown by map and variogram.
inline bool VARIO_MODE = false;
inline bool MAP_MODE = false;
inline std::int32_t MAP_COUNTER = 1;
inline std::int32_t VARIO_COUNTER = 1;

// Variogram results: lag classes and theoretical points.
inline std::int32_t NB_LAG = 0;
inline std::int32_t NB_THEO = 0;
inline std::vector<float> DIST, V;     // experimental: distances, semivariances
inline std::vector<float> D_TH, V_TH;  // theoretical: distances, values
// Which realization the variogram results are of, and of which successful
// run of the session (its number, from 1; 0 before any variogram).
inline std::int32_t VARIO_REALIZATION = 0;
inline std::int64_t VARIO_RUN = 0;

// Names of the mesh fields of the parameter form.
inline const std::array<std::string, 6> CL1{"Xmax", "Nx", "Ymax", "Ny", "Zmax", "Nz"};

// Widget ids of the main window and of the latest form's panels.
struct WindowIds {
    std::int32_t MAIN_FORM = 0;      // the main form, parent of every panel
    std::int32_t LEFT_BOX = 0;       // left container, left empty
    std::int32_t RIGHT_BOX = 0;      // right container, holding the drawing area
    std::int32_t DRAW_AREA = 0;      // drawing area of every screen plot
    std::int32_t MENU_NEW = 0;       // "Project" > "New project"
    std::int32_t MENU_OLD = 0;       // "Project" > "Existing project"
    std::int32_t MENU_INPUT = 0;     // "Help" > "Input"
    std::int32_t MENU_OUTPUT = 0;    // "Help" > "Output"
    std::int32_t MENU_COV = 0;       // "Help" > "covariance"
    // Set by each new form: the panels' parent (the main form again), the two
    // columns of the mesh panel and the button column.
    std::int32_t PANEL_PARENT = 0;
    std::int32_t MESH_NAMES = 0;
    std::int32_t MESH_VALUES = 0;
    std::int32_t BUTTON_COLUMN = 0;
};
inline WindowIds WINDOW_IDS;

// Widget ids of the value fields and the box of the latest form, in the
// order the form makes them.
struct FormIds {
    std::int32_t XMAX = 0, NX = 0, YMAX = 0, NY = 0, ZMAX = 0, NZ = 0;
    std::array<std::int32_t, 3> ANGLES{0, 0, 0};  // theta_1, theta_2, theta_3
    std::array<std::int32_t, 2> SECOND{0, 0};     // sill, nugget
    std::array<std::int32_t, 3> THIRD{0, 0, 0};   // the model's two or three values
    std::int32_t ALPHA = 0;                       // "Alpha value"
    std::int32_t Y_BOX = 0;                       // "Gaussian | Sub-Gaussian"
    std::int32_t Y_BOX_PRESET = 0;                // the box's preset selection
};
inline FormIds FORM_IDS;

}  // namespace MYDATA
