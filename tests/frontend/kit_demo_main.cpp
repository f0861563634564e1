// kit_demo: a small window made of every kind of widget of the kit, driven by
// the scripted-mode tests. Its buttons print what the getters and dialogs
// return on standard output, one line each.
#include <QImage>
#include <cstdio>
#include <string>

#include "frontend/kit/draw_surface.h"
#include "frontend/kit/plot.h"
#include "frontend/kit/widgets.h"

namespace {

int text_real = 0, text_count = 0, box = 0, bar = 0, draw = 0;

void print_line(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void read_values() {
    print_line("real " + std::to_string(kit::gwgflt(text_real)) + " count " +
               std::to_string(kit::gwgint(text_count)) + " box " + std::to_string(kit::gwgbox(box)));
}

// Every dialog once, with receiving texts of fixed length as the front end
// keeps them; the results are printed between brackets, with "cancelled"
// after a dialog that was cancelled.
std::string cancelled(bool answered) { return answered ? "" : " cancelled"; }

void ask() {
    static std::string name(10, ' ');
    static int choice = 1;
    static std::string path(20, ' ');
    const bool named = kit::dwgtxt("Project name ", name);
    print_line("text [" + name + "]" + cancelled(named));
    const bool chosen = kit::dwglis(" Model Selection ", " Exponential | Spherical | Gaussian ", choice);
    print_line("list " + std::to_string(choice) + cancelled(chosen));
    const bool found = kit::dwgfil("Choose the project file name", path, "*.proj");
    print_line("file [" + path + "]" + cancelled(found));
    print_line(std::string("question") + cancelled(kit::confirm("Go on ?")));
    kit::dwgmsg("Done asking !");
    print_line("message closed");
}

void progress() {
    for (int i = 0; i <= 1000; i += 100) kit::swgval(bar, static_cast<float>(i));
    print_line("progress done");
}

void paint() {
    const QSize size = kit::draw_surface().size(draw);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    kit::draw_surface().show(draw, image);
    print_line("painted " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
}

// A screen plot of the plotting half, routed to the drawing area.
void plot() {
    kit::setxid(draw, "widget");
    kit::metafl("cons");
    kit::disini();
    kit::graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 1.0f, 0.0f, 0.5f);
    const float x[2] = {0.0f, 10.0f}, y[2] = {0.0f, 1.0f};
    kit::curve(x, y, 2);
    kit::endgrf();
    kit::disfin();
    print_line("plotted");
}

void nested() {
    // A callback asked for while another runs waits for it.
    print_line("nested start");
    kit::dwgmsg("inside nested");
    print_line("nested end");
}

}  // namespace

int main() {
    kit::swgsiz(700, 400);
    kit::swgtit("kit demo");
    kit::swgpop("NOHELP");
    const int form = kit::wgini("FORM");
    kit::swgfnt("Arial", 16);
    kit::swgwin(10, 10, 120, 200);
    const int column = kit::wgbas(form, "VERT");
    kit::wglab(column, "Values   ");
    text_real = kit::wgtxt(column, "  100.0000   ");
    text_count = kit::wgtxt(column, "  40");
    box = kit::wgbox(column, "Gaussian | Sub-Gaussian", 2);
    kit::swgwin(150, 10, 300, 30);
    const int row = kit::wgbas(form, "HORI");
    kit::wgtxt(row, "a");
    kit::wgtxt(row, "b");
    kit::swgwin(150, 60, 100, 100);
    const int buttons = kit::wgbas(form, "VERT");
    kit::swgclr(1.0f, 0.0f, 0.0f, "FORE");
    kit::swgcbk(kit::wgpbut(buttons, "Read"), read_values);
    kit::swgclr(0.0f, 0.0f, 1.0f, "FORE");
    kit::swgcbk(kit::wgpbut(buttons, "Ask"), ask);
    kit::swgcbk(kit::wgpbut(buttons, "Progress"), progress);
    kit::swgcbk(kit::wgpbut(buttons, "Paint"), paint);
    kit::swgcbk(kit::wgpbut(buttons, "Plot"), plot);
    kit::swgclr(0.0f, 0.0f, 0.0f, "FORE");
    kit::wgquit(buttons);
    kit::swgclr(0.0f, 0.0f, 1.0f, "PBAR");
    kit::swgwin(10, 300, 120, 30);
    const int bar_box = kit::wgbas(form, "VERT");
    bar = kit::wgpbar(bar_box, 0.0f, 1000.0f, 10.0f);
    kit::swgwin(470, 10, 200, 100);
    const int right = kit::wgbas(form, "VERT");
    draw = kit::wgdraw(right);
    // Two buttons of the same label at one spot: the newer one counts.
    kit::swgsiz(80, 30);
    kit::swgpos(300, 300);
    kit::swgcbk(kit::wgpbut(form, "Again"), [] { print_line("first Again"); });
    kit::swgpos(300, 300);
    kit::swgcbk(kit::wgpbut(form, "Again"), [] { print_line("second Again"); });
    const int menu = kit::wgpop(form, "Demo");
    kit::swgcbk(kit::wgapp(menu, "Nested"), nested);
    kit::wgfin();
    print_line("wgfin returned");
    return 0;
}
