// vario_tool: the variogram and VTK routines of the front end on the command
// line, for the outside checks in tests/frontend/outside (numpy, scipy and
// the vtk module recompute what these routines write).
//
//   vario_tool variogram DIR NX NY NZ DX DY DZ R NAME COV_TYPE SILL NUGGET A1
//              MATERN_SHAPE LOWER_CUT UPPER_CUT HURST
//       writes DIR/NAME.Exp_Vg and DIR/NAME.Theo_Vg from realization R of
//       DIR/G_Fields.out
//   vario_tool vtk DIR NX NY NZ DX DY DZ
//       writes DIR/K_Dis.vtk from realization 1 of DIR/G_Fields.out
//
// Exit status 0 on success, 1 with the message on standard error otherwise.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "frontend/run_variogram.h"
#include "frontend/vtk.h"

namespace {

int to_int(const char* s) { return static_cast<int>(std::strtol(s, nullptr, 10)); }
float to_float(const char* s) { return std::strtof(s, nullptr); }

}  // namespace

int main(int argc, char** argv) {
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() | 0x8040u);  // flush-to-zero, denormals-are-zero, as the front end
#endif
    try {
        const std::string what = argc > 1 ? argv[1] : "";
        if (what == "variogram" && argc == 19) {
            vostik::VariogramGrid g{to_int(argv[3]), to_int(argv[4]), to_int(argv[5]),
                                     to_float(argv[6]), to_float(argv[7]), to_float(argv[8])};
            vostik::VariogramModel m;
            m.COV_TYPE = to_int(argv[11]);
            m.SILL_1 = m.SILL_2 = to_float(argv[12]);
            m.NUGGET = to_float(argv[13]);
            m.a1 = to_float(argv[14]);
            m.MATERN_SHAPE = to_float(argv[15]);
            m.LOWER_CUT = to_float(argv[16]);
            m.UPPER_CUT = to_float(argv[17]);
            m.HURST = to_float(argv[18]);
            const vostik::VariogramRun run =
                vostik::run_variogram(argv[2], g, m, to_int(argv[9]), argv[10]);
            if (!run.write_error.empty()) {
                std::fprintf(stderr, "vario_tool: %s\n", run.write_error.c_str());
                return 1;
            }
            return 0;
        }
        if (what == "vtk" && argc == 9) {
            vostik::VTK(to_int(argv[3]), to_int(argv[4]), to_int(argv[5]), to_float(argv[6]),
                        to_float(argv[7]), to_float(argv[8]), argv[2]);
            return 0;
        }
        std::fprintf(stderr, "usage: see the head of vario_tool_main.cpp\n");
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vario_tool: %s\n", e.what());
        return 1;
    }
}
