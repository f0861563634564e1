// "2D Map": the map of realization 1.
#include "frontend/plot_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

void MAP_PLOT() {
    MYDATA::MAP_MODE = true;
    MYDATA::VARIO_MODE = false;
    MYDATA::MAP_COUNTER = 1;
    PLOT2D();
}

}  // namespace vostik
