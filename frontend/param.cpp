// The parameter panel of the form (angles, the model's parameters, the Y
// field choice with alpha) and, after it, the button column.
#include "frontend/kit/widgets.h"
#include "frontend/project_routines.h"
#include "frontend/shared_state.h"

namespace vostik {

namespace {

// Places the next row below the previous one: x 10, width w, y below the
// previous row (its height h) plus the gap, height `height`.
int next_row(int& x, int& y, int& w, int& h, int width, int height, int gap, const char* layout) {
    x = 10;
    w = width;
    y = y + h + gap;
    h = height;
    kit::swgwin(x, y, w, h);
    return kit::wgbas(MYDATA::WINDOW_IDS.PANEL_PARENT, layout);
}

const char* model_item_title(std::int32_t cov_type) {
    switch (cov_type) {
        case 1: return "Param. for Exponential Covariance";
        case 3: return "Param. for Spherical Covariance";
        case 4: return "Param. for Gaussian Covariance";
        case 5: return "Parameters for Matern Covariance";
        default: return cov_type > 5 ? "Parameters for TPV Covariances" : nullptr;
    }
}

}  // namespace

void PARAM(int& x, int& y, int& w, int& h) {
    using namespace MYGLOB;
    MYDATA::FormIds& ids = MYDATA::FORM_IDS;
    const std::int32_t model = COV_TYPE;

    // Title row: the model's title in blue, then the heading of the angles.
    x = 10;
    w = 250;
    y = h + 40;
    h = 55;
    kit::swgwin(x, y, w, h);
    int row = kit::wgbas(MYDATA::WINDOW_IDS.PANEL_PARENT, "VERT");
    kit::wglab(row, " ");
    kit::swgclr(0.0f, 0.0f, 1.0f, "FORE");
    kit::swgfnt("Arial Bold", 16);
    if (const char* title = model_item_title(model)) kit::wgtxt(row, title);
    kit::swgclr(0.0f, 0.0f, 0.0f, "FORE");
    kit::wgtxt(row, "Anis. angles (Azimuth, Dip, 3rd)");
    kit::swgfnt("Arial", 16);

    // Angles.
    row = next_row(x, y, w, h, 60, 20, 30, "HORI");
    ids.ANGLES[0] = kit::wgtxt(row, form_real_text(theta_1));
    ids.ANGLES[1] = kit::wgtxt(row, form_real_text(theta_2));
    ids.ANGLES[2] = kit::wgtxt(row, form_real_text(theta_3));

    // Second heading and values: the sill (or its TPV and Matern names) and
    // the nugget.
    row = next_row(x, y, w, h, 200, 20, 10, "VERT");
    kit::swgclr(0.0f, 0.0f, 0.0f, "FORE");
    kit::swgfnt("Arial Bold", 16);
    kit::wgtxt(row, model < 5 ? "Sill and Nugget" : model == 5 ? "Cov(eps) and Nugget" : "Param A and Nugget");
    kit::swgfnt("Arial", 16);
    row = next_row(x, y, w, h, 60, model == 5 ? 18 : 20, 10, "HORI");
    ids.SECOND[0] = kit::wgtxt(row, form_real_text(model < 5 ? SILL[0] : SILL[1]));
    ids.SECOND[1] = kit::wgtxt(row, form_real_text(NUGGET));

    // Third heading and values: the model's own parameters.
    row = next_row(x, y, w, h, model < 5 ? 170 : 200, 20, 10, "VERT");
    kit::swgfnt("Arial Bold", 16);
    if (model < 5) {
        kit::wgtxt(row, "Corr. lengths (x,y,z)");
    } else if (model == 5) {
        kit::wgtxt(row, "Int. scale and Shape para.");
    } else if (model == 6) {
        kit::wgtxt(row, "Lower, upper cut, hurst (<1/2)");
    } else if (model == 7) {
        kit::wgtxt(row, "Lower, upper cut, hurst (<1.0)");
    }
    kit::swgfnt("Arial", 16);
    row = next_row(x, y, w, h, 60, 20, 10, "HORI");
    if (model < 5) {
        ids.THIRD[0] = kit::wgtxt(row, form_real_text(a1));
        ids.THIRD[1] = kit::wgtxt(row, form_real_text(a2));
        ids.THIRD[2] = kit::wgtxt(row, form_real_text(a3));
    } else if (model == 5) {
        // Two fields only; the third id stays that of an earlier form and is
        // not read for this model.
        ids.THIRD[0] = kit::wgtxt(row, form_real_text(MATERN_SCALE));
        ids.THIRD[1] = kit::wgtxt(row, form_real_text(MATERN_SHAPE));
    } else {
        ids.THIRD[0] = kit::wgtxt(row, form_real_text(LOWER_CUT));
        ids.THIRD[1] = kit::wgtxt(row, form_real_text(UPPER_CUT));
        ids.THIRD[2] = kit::wgtxt(row, form_real_text(HURST));
    }

    // The Y field: Gaussian or Sub-Gaussian, and alpha.
    row = next_row(x, y, w, h, 150, 20, 10, "VERT");
    ids.Y_BOX_PRESET = Y_SCHEME + 1;
    ids.Y_BOX = kit::wgbox(row, "Gaussian | Sub-Gaussian", ids.Y_BOX_PRESET);
    kit::wgtxt(row, "Alpha value");
    ids.ALPHA = kit::wgtxt(row, form_real_text(alpha));

    BUTTON_COLUMN();
    x = 250;
    y = 10;
    w = 80;
    h = 100;
}

}  // namespace vostik
