// "Paraview": K_Dis.vtk from realization 1 of G_Fields.out.
#include <stdexcept>
#include <string>

#include "frontend/kit/widgets.h"
#include "frontend/plot_routines.h"
#include "frontend/read_g_fields.h"
#include "frontend/shared_state.h"
#include "frontend/vtk.h"

namespace vostik {

// Writes K_Dis.vtk using the grid of the shared project. Any exception caught here ends with its
// message shown, so the success message appears only when VTK returns normally.
void RUN_PARA() {
    try {
        VTK(MYGLOB::NX, MYGLOB::NY, MYGLOB::NZ, MYGLOB::DX, MYGLOB::DY, MYGLOB::DZ);
    } catch (const GFieldsError& e) {
        kit::dwgmsg(std::string(e.what()) + "\nK_Dis.vtk not written.");
        return;
    } catch (const std::runtime_error& e) {
        kit::dwgmsg(e.what());
        return;
    }
    kit::dwgmsg("Paraview file K_Dis.vtk saved !");
}

}  // namespace vostik
