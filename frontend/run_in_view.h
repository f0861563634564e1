#pragma once
// The one rule of every button that reads the realizations ("VarioG", "Next
// Vario", "2D Map", "Next Map", "Print", "Paraview"): it reads only the
// realizations of the last generator run of this session, when that run
// succeeded, was a run of the project open now, and is still the run on disk
// (inputdata.dat holds the project's values and that run's seed).
#include <string>

#include "frontend/run_on_disk.h"

namespace vostik {

// The project open now as the readers compare it with the run on disk: its
// name, the seed of this session's last run when that was a run of it, and
// the values the form shows now.
ProjectInView project_in_view();

// True when the realizations may be read. Otherwise shows why (no run yet,
// the last run failed, it was a run of another project, or the run on disk
// is not that run), followed by `not_done` ("No variogram computed.", ...)
// on a line of its own, and returns false. Before any run the message is
// "Run generator first !!" alone.
bool may_read_realizations(const std::string& not_done);

}  // namespace vostik
