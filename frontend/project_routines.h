#pragma once
// The routines that build the parameter form, create and reopen projects and
// run the generator, on the front end's shared state (MYGLOB, MYDATA). Every
// one runs on the front end's one thread inside the kit's event loop.
#include <string>
#include <vector>

#include "frontend/console_lines.h"
#include "frontend/project.h"

namespace vostik {

// The project parameters of the shared state, and back.
ProjectParameters project_from_shared();
void project_to_shared(const ProjectParameters& p);
// The project name of the shared state: FILE_NAME(1:FILE_NAME_LEN).
std::string shared_project_name();
void set_shared_project_name(const std::string& name);

// The widget of the newest form that shows `field` (0 before any form).
int form_field_id(FormField field);

// The working directory, for messages ("." when it cannot be told).
std::string working_folder();

// A refused press or answer: its message box, then its console line.
void report_refusal(const RunCheck& refusal);

// The form: the mesh panel (names and values of the grid), the parameter
// panel of the project's model with the button column (PARAM), and both
// together for a new or a reopened project (NEW_DATA).
void MESH_PANEL();
void PARAM(int& x, int& y, int& w, int& h);
void NEW_DATA();
void BUTTON_COLUMN();

// The run button "Vostik".
void RUN_QZ();

}  // namespace vostik
