// Free-format console lines of the front end, and the console summary of a
// project.
#include "frontend/console_lines.h"

#include "fileio/text_file.h"
#include "frontend/kit/widgets.h"
#include "frontend/project_routines.h"

namespace vostik {

void print_console_lines(const std::vector<ConsoleLine>& lines) {
    for (const ConsoleLine& l : lines) {
        if (l.text.empty() && l.reals.empty() && l.counts.empty()) {
            fileio::FREE_FORMAT_LINE();  // an empty line
            continue;
        }
        // Within one line the text comes first, then every real, then every count, so a line that
        // holds both reals and counts prints its reals first.
        auto line = fileio::FREE_FORMAT_LINE();
        line.text(l.text);
        for (float r : l.reals) line.real(r);
        for (std::int32_t c : l.counts) line.integer(c);
    }
}

void print_console_text(const std::string& text) { fileio::FREE_FORMAT_LINE().text(text); }

// The refusal goes to a warning dialog and also to one console line; the value is printed as a
// real when real_valued is set, otherwise as text after a space, and is left out when that text is
// empty.
void report_refusal(const RunCheck& refusal) {
    kit::show_warning(refusal.message);
    auto line = fileio::FREE_FORMAT_LINE();
    line.text(refusal.console_text);
    if (refusal.real_valued) {
        line.real(refusal.value);
    } else if (!refusal.value_text.empty()) {
        line.text(" ").text(refusal.value_text);
    }
}

// for_run chooses the variant: the Matern label turns singular, and a sub-Gaussian line plus a
// closing empty line are added.
std::vector<ConsoleLine> PROJECT_SUMMARY(const ProjectParameters& p, bool for_run) {
    std::vector<ConsoleLine> l;
    l.push_back({"Dimension:", {p.XMAX, p.YMAX, p.ZMAX}, {}});
    l.push_back({"Nb cells :", {}, {p.NX, p.NY, p.NZ}});
    l.push_back({"", {}, {}});
    switch (p.COV_TYPE) {
        case 1: l.push_back({".. Covariance model: Exponential ", {}, {}}); break;
        case 3: l.push_back({".. Covariance model: Spherical ", {}, {}}); break;
        case 4: l.push_back({".. Covariance model: Gaussian ", {}, {}}); break;
        case 5: l.push_back({".. Covariance model: Matern ", {}, {}}); break;
        case 6: l.push_back({".. Covariance model: TPV exponential ", {}, {}}); break;
        case 7: l.push_back({".. Covariance model: TPV gaussian ", {}, {}}); break;
        default: break;  // a code that names no model has no line
    }
    l.push_back({"Anisotropy angles  :", {p.theta_1, p.theta_2, p.theta_3}, {}});
    l.push_back({"Cov_dist and nugget:", {p.SILL, p.NUGGET}, {}});
    // Every code below 5, including 0 and 2, which got no model line above, prints the correlation
    // lengths; any code above 5, 8 included, prints the TPV parameters.
    if (p.COV_TYPE < 5) {
        l.push_back({"Correlation lengths:", {p.a1, p.a2, p.a3}, {}});
    } else if (p.COV_TYPE == 5) {
        l.push_back({for_run ? "Matern parameter   :" : "Matern parameters  :",
                     {p.MATERN_SCALE, p.MATERN_SHAPE}, {}});
    } else {
        l.push_back({"TPV parameters     :", {p.LOWER_CUT, p.UPPER_CUT, p.HURST}, {}});
    }
    l.push_back({"", {}, {}});
    if (for_run) {
        // alpha is printed only for Y_SCHEME 1, but every run summary ends with the extra empty
        // line.
        if (p.Y_SCHEME == 1) l.push_back({"Sub Gaussian distribution:", {p.alpha}, {}});
        l.push_back({"", {}, {}});
    }
    return l;
}

}  // namespace vostik
