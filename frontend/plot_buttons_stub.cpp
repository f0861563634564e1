// Stand-ins for the form's plot and export buttons until the variogram, map
// and VTK routines are built: they answer as those will before a run, and
// otherwise say that the routine is not available yet.
#include "frontend/kit/widgets.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {
void not_yet(const char* what) {
    if (!MYDATA::GENERATOR_HAS_RUN) {
        kit::dwgmsg("Run generator first !!");
        return;
    }
    kit::dwgmsg(std::string(what) + ": not available in this version yet.");
}
}  // namespace

void PLOT_COVARIANCE() { not_yet("VarioG"); }
void MAP_PLOT() { not_yet("2D Map"); }
void RUN_PARA() { not_yet("Paraview"); }

}  // namespace vostik
