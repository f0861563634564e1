// "Next Map": the map of the next realization, back to 1 past the last.
#include "frontend/kit/widgets.h"
#include "frontend/plot_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

void CHANGE_PLOT() {
    if (MYDATA::MAP_COUNTER >= MYGLOB::NMC) {  // the next one would be past NMC
        kit::dwgmsg("Exceed the number of simulations. ");
        MYDATA::MAP_COUNTER = 1;
        MYDATA::MAP_MODE = false;
        return;
    }
    ++MYDATA::MAP_COUNTER;
    PLOT2D();
}

}  // namespace vostik
