// Material blocks of GV2DIP.DAT into the property table PROPS: one column
// of NPROPL words per material set, copied sets after the last block. The
// records of a set are the shared ones of both solver inputs
// (solver/core/input/material_records.h).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/input/material_records.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/fatal.h"
#include "solver/plane/input/reader.h"

namespace solver::plane::input {

namespace {

// The classes the 2D solver reads: 1 to 7, 11, 12, 14 to 18 and 21.
bool plane_material_class(int c) { return (c >= 1 && c <= 7) || c == 11 || c == 12 || (c >= 14 && c <= 18) || c == 21; }

}  // namespace

void READMP(Gruv2D& s, const MaterialEntry& entry, int unit) {
  RUNCTL& r = s.run;
  const std::size_t words = static_cast<std::size_t>(r.NPROPL) * static_cast<std::size_t>(std::max(r.NMATD, 0));
  std::fill_n(s.props(1), words, 0.0f);
  s.SUMKO = 0;
  if (r.NTNC < 1) return;
  std::vector<std::pair<int, int>> copies;
  // The plane sand model keeps its state in 107 words.
  const solver::input::ClassRules rules{"GV2DIP.DAT", 0, 107};
  for (int b = 0; b < r.NTNC; ++b) {
    const auto head = solver::input::read_set_head("GV2DIP.DAT", unit, r.NMATD);
    if (head.icopy >= 1) {
      copies.emplace_back(head.matno, head.icopy);
      continue;
    }
    float* column = s.props(head.matno);
    solver::input::read_common_records(unit, column);
    s.SUMKO += props::word(column, props::K0);
    // The class word is a REAL: one past the integer range names no class.
    const long long whole = solver::input::whole_number(column[2 - 1]);
    if (whole < -99999 || whole > 99999)
      runctl::fatal(fio::iwrite("(' Material Model No = ',ES12.5,' is not available')", column[2 - 1]), false);
    const int cls = static_cast<int>(whole);
    if (!plane_material_class(cls))
      runctl::fatal(fio::iwrite("(' Material Model No = ',I5,' is not available')", cls), false);
    // A class the material entry lacks: the file is read to its end, and
    // the run ends before the analysis.
    const bool built = entry.class_built != nullptr && entry.class_built(cls);
    if (!built && s.UNBUILT_CLASS == 0) s.UNBUILT_CLASS = cls;
    if (cls >= 14 && cls <= 18 && entry.bind_user_class != nullptr) entry.bind_user_class(cls);
    solver::input::read_class_records(unit, column, cls, head.matno, r.NSTRES, rules);
    if (entry.set_refusal != nullptr) {
      const std::string why = entry.set_refusal(column, head.matno, r.NSTRES);
      if (!why.empty()) refuse("MATERIAL SET " + std::to_string(head.matno) + ":\n " + why);
    }
  }
  for (const auto& [to, from] : copies) std::copy_n(s.props(from), static_cast<std::size_t>(r.NPROPL), s.props(to));
}

}  // namespace solver::plane::input
