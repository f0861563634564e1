// Text settings of the page: hwfont, winfnt, height, hname, name, titlin, labdig.
#include "frontend/kit/plot.h"
#include "frontend/kit/plot_state.h"

namespace kit {

using namespace plot_detail;

// Clears the family and both style flags, so later text goes back to the default font; nothing
// changes when at_level refuses the call.
void hwfont() {
    if (!at_level("hwfont", {1, 2})) return;
    PlotState& s = state();
    s.font_family.clear();
    s.font_bold = false;
    s.font_italic = false;
}

void winfnt(const std::string& font) {
    if (!at_level("winfnt", {1, 2})) return;
    QString family = QString::fromStdString(trim_text(font)).trimmed();
    if (family.isEmpty()) {
        warn("winfnt", "empty font name; nothing done");
        return;
    }
    PlotState& s = state();
    // Both flags are reset before parsing, so a name without style words also drops a style set by
    // an earlier winfnt.
    s.font_bold = false;
    s.font_italic = false;
    // Trailing style words, e.g. "Arial Bold", "Arial Bold Italic".
    for (;;) {
        // Style words come off the end one at a time, in any order: "Arial Bold Italic" loses "
        // Italic" (italic set), then " Bold" (bold set), leaving "Arial". A name that is only
        // "Bold" has no leading blank and stays as the family.
        if (family.endsWith(QStringLiteral(" Bold"), Qt::CaseInsensitive)) {
            s.font_bold = true;
            family.chop(5);
        } else if (family.endsWith(QStringLiteral(" Italic"), Qt::CaseInsensitive)) {
            s.font_italic = true;
            family.chop(7);
        } else {
            break;
        }
        // Trimming after each cut lets extra blanks between words still match, e.g. "Arial Bold
        // Italic" becomes "Arial Bold" and then "Arial".
        family = family.trimmed();
    }
    s.font_family = family;
}

void height(int n) {
    if (!at_level("height", {1, 2})) return;
    // A zero or negative height is warned about and the stored height keeps its earlier value.
    if (n <= 0) {
        warn("height", "height " + std::to_string(n) + " is not positive; nothing done");
        return;
    }
    state().text_height = n;
}

void hname(int n) {
    if (!at_level("hname", {1, 2})) return;
    if (n <= 0) {
        warn("hname", "height " + std::to_string(n) + " is not positive; nothing done");
        return;
    }
    state().name_height = n;
}

void name(const std::string& text, const std::string& axes) {
    if (!at_level("name", {1, 2})) return;
    const std::vector<int> which = axis_letters(axes);
    if (which.empty()) {
        warn("name", "unknown axes \"" + trim_text(axes) + "\"; nothing done");
        return;
    }
    // Every axis named in `axes` gets the same trimmed text.
    for (int a : which) state().names[static_cast<std::size_t>(a)] = trim_text(text);
}

void titlin(const std::string& text, int line) {
    if (!at_level("titlin", {1, 2})) return;
    if (line < 1 || line > 4) {
        warn("titlin", "title line " + std::to_string(line) + " is not 1 to 4; nothing done");
        return;
    }
    state().title_lines[static_cast<std::size_t>(line - 1)] = trim_text(text);
}

void labdig(int ndig, const std::string& axes) {
    if (!at_level("labdig", {1, 2})) return;
    const std::vector<int> which = axis_letters(axes);
    if (which.empty()) {
        warn("labdig", "unknown axes \"" + trim_text(axes) + "\"; nothing done");
        return;
    }
    // A count above 15 becomes 15 with a warning, and one below -1 silently becomes kAutoDigits:
    // -5 gives kAutoDigits, while -1 and 0 to 15 are kept as given.
    if (ndig > 15) {
        warn("labdig", std::to_string(ndig) + " digits are too many; 15 used");
        ndig = 15;
    }
    if (ndig < -1) ndig = kAutoDigits;
    for (int a : which) state().digits[static_cast<std::size_t>(a)] = ndig;
}

}  // namespace kit
