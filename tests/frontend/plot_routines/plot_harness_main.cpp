// plot_harness: the main window of vostik_gui with the three form buttons
// that start the plots and the export ("VarioG", "2D Map", "Paraview") and a
// project set straight into the shared state, as after a run. It lets the
// scripted mode drive the variogram, map, print and VTK routines without the
// parameter form and the generator.
//
// The project comes from project.txt in the working directory, one line:
//   NX NY NZ DX DY DZ NMC COV_TYPE Y_SCHEME HAS_RUN NAME
// (HAS_RUN 1 as after a run of this project that succeeded, 0 as before any; NAME "-" for the
// empty project name). The model parameters are those of a new project.
// As a run would, the harness writes the project's inputdata.dat, the input
// of the realizations in G_Fields.out, unless the folder holds one already
// (a test of another run's realizations).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "frontend/generator_outcome.h"
#include "frontend/kit/widgets.h"
#include "frontend/main_window.h"
#include "frontend/plot_routines.h"
#include "frontend/project_routines.h"
#include "frontend/run_on_disk.h"
#include "frontend/shared_state.h"

int main() {
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() | 0x8040u);
#endif
    std::ifstream in("project.txt");
    int has_run = 0;
    std::string name;
    in >> MYGLOB::NX >> MYGLOB::NY >> MYGLOB::NZ >> MYGLOB::DX >> MYGLOB::DY >> MYGLOB::DZ >>
        MYGLOB::NMC >> MYGLOB::COV_TYPE >> MYGLOB::Y_SCHEME >> has_run >> name;
    if (!in) {
        std::fprintf(stderr, "plot_harness: cannot read project.txt\n");
        return 2;
    }
    MYGLOB::SILL = {1.0f, 1.0f};
    MYGLOB::NUGGET = 0.001f;
    MYGLOB::a1 = 10.0f;
    MYGLOB::MATERN_SHAPE = 0.666f;
    MYGLOB::LOWER_CUT = 0.1f;
    MYGLOB::UPPER_CUT = 10.0f;
    MYGLOB::HURST = 0.25f;
    MYDATA::GENERATOR_HAS_RUN = has_run != 0;
    if (name != "-") vostik::set_shared_project_name(name);
    // As a run of this project that succeeded (its input written with seed 0).
    if (has_run != 0) vostik::record_successful_run(vostik::shared_project_name(), 0);
    if (!std::filesystem::exists("inputdata.dat")) {
        std::ofstream input("inputdata.dat", std::ios::binary);
        for (const std::string& line : vostik::input_file_lines(vostik::as_run(vostik::project_from_shared()), 0))
            input << line << "\r\n";
    }

    vostik::main_window();
    kit::swgwin(250, 10, 80, 100);
    const int col = kit::wgbas(MYDATA::WINDOW_IDS.MAIN_FORM, "VERT");
    kit::swgclr(0.0f, 0.0f, 1.0f, "FORE");
    kit::swgcbk(kit::wgpbut(col, "VarioG"), vostik::PLOT_COVARIANCE);
    kit::swgcbk(kit::wgpbut(col, "2D Map"), vostik::MAP_PLOT);
    kit::swgcbk(kit::wgpbut(col, "Paraview"), vostik::RUN_PARA);
    kit::swgclr(0.0f, 0.0f, 0.0f, "FORE");
    kit::swgfnt("Arial", 16);

    kit::wgfin();
    std::printf(" out\n");
    std::fflush(nullptr);
    return 0;
}
