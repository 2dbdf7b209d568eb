// PLOT-2D request writers.
#include <string>

#include "preprocessor/common/status.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/plot_requests.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace {
[[noreturn]] void not_built(int nptype) {
  const std::string l = fio::liwrite(" NPTYPE =", nptype, " IS NOT AVAILABLE");
  input_error(100, {l.substr(1)}, prep::BANNER_SHORT);
}
}  // namespace

void PLOTM(int&, const PlotContext&) { not_built(1); }
void PLOTS(int&, const PlotContext&) { not_built(2); }
void PLOTD(int&, const PlotContext&) { not_built(3); }
void PLOTC(int&, const PlotContext&) { not_built(6); }
void PLOTB(int&, const PlotContext&, int nptype) { not_built(nptype); }

}  // namespace prep2d
