// Free-format console lines of the front end.
#include "frontend/console_lines.h"

#include "fileio/text_file.h"
#include "frontend/kit/widgets.h"
#include "frontend/project_routines.h"

namespace vostik {

void PRINT_CONSOLE_LINES(const std::vector<ConsoleLine>& lines) {
    for (const ConsoleLine& l : lines) {
        if (l.text.empty() && l.reals.empty() && l.counts.empty()) {
            fileio::FREE_FORMAT_LINE();  // an empty line
            continue;
        }
        auto line = fileio::FREE_FORMAT_LINE();
        line.text(l.text);
        for (float r : l.reals) line.real(r);
        for (std::int32_t c : l.counts) line.integer(c);
    }
}

void PRINT_CONSOLE_TEXT(const std::string& text) { fileio::FREE_FORMAT_LINE().text(text); }

void REPORT_REFUSAL(const RUN_CHECK& refusal) {
    kit::dwgmsg(refusal.message);
    auto line = fileio::FREE_FORMAT_LINE();
    line.text(refusal.console_text);
    if (refusal.real_valued) {
        line.real(refusal.value);
    } else if (!refusal.value_text.empty()) {
        line.text(" ").text(refusal.value_text);
    }
}

}  // namespace vostik
