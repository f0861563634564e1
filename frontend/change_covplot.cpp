// "Next Vario": the variogram of the next realization, back to 1 past the last.
#include "frontend/kit/widgets.h"
#include "frontend/plot_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

void CHANGE_COVPLOT() {
    if (MYDATA::VARIO_COUNTER >= MYGLOB::NMC) {  // the next one would be past NMC
        kit::dwgmsg("Exceed the number of variograms. ");
        MYDATA::VARIO_COUNTER = 1;
        MYDATA::VARIO_MODE = false;
        return;
    }
    ++MYDATA::VARIO_COUNTER;
    COVARIANCE();
}

}  // namespace vostik
