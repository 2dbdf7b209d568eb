#include "checker/rgruvpx/generation.h"

#include "checker/rgruvpx/checks.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

void generate_trusses(State& s) {
  const PassState& p = s.pass;
  trace::WDEBUG(14.05f, 2);
  // The plane embedded-element geometry is not in this build: a deck that
  // asks for generated trusses is refused rather than checked half.
  for (const TrussRow& r : p.trusses)
    if (r.i < 0 || r.j < 0)
      refuse("7.5", fio::iwrite("(' NEL = ',I11,' : spring trusses not generated yet ')", r.nel), 75);
  for (const TrussMaterial& m : p.truss_materials)
    if (m.me == 1 || m.me == 2 || m.me < 0)
      refuse("7.4.1",
             fio::iwrite("(' MATNO = ',I11,' : ME = ',I11,' : not generated yet ')",
                         m.matno, m.me),
             741);
  trace::WDEBUG(14.06f, 2);
}

}  // namespace checkerpx
