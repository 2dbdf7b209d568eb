// The default XY-plot post file ..\DefaultXY.Pos of the 2D checker: time-
// history requests for the first two listed elements (by ELKIND and ELKF)
// and the first two listed nodes (by IANMAX and the node's fluid codes),
// with the catalogue of the plane history columns, and its comment-free
// copy DefaultXY.Tmp, in which the title lines are kept whatever they begin
// with.
#include <algorithm>

#include "checker/rgruv2d/groups.h"
#include "common/cards/default_xyplot.h"
#include "common/cards/unit_labels.h"

namespace checker2d {

namespace {

using cards::Block;
using cards::kCard126;
using cards::kStar;
using cards::kStrain;
using cards::kTauCot;
using cards::YLabel;

const char* kContinuum = "*  [Continuum Element]";
const char* kBeam = "*  [Beam Element]";
const char* kTruss = "*  [Truss Element]";

// clang-format off
const Block C4{2, {{kContinuum, "A15 A16 c17 c18 c19 c20 c21 c22"}}, kStar | kStrain, YLabel::Strain};
const Block B1{4, {{kBeam, "A42 A44 A46 A48"}}, kStar, YLabel::Stress};
const Block B2{4, {{kBeam, "A41 A43 A45 A47"}}, kStar | kStrain, YLabel::Strain};
const Block B3{2, {{kBeam, "A35 A36"}}, kStar, YLabel::Force};
const Block B4{1, {{kBeam, "A40"}}, 0, YLabel::Moment};
const Block T1{1, {{kTruss, "A62"}}, 0, YLabel::Stress};
const Block T2{1, {{kTruss, "A63"}}, kStrain, YLabel::Strain};
const Block T3{1, {{kTruss, "A61"}}, 0, YLabel::Force};
const Block N1{2, {{"*  [Skeleton Displacement]", "A2 A3 c4"},
                   {"*  [Relative Fluid Displacement]", "c11 c12 c13"}},
               kCard126, YLabel::Displacement};
const Block N2{2, {{"*  [Skeleton Velocity]", "A5 A6 c7"}}, kStar, YLabel::Velocity};
const Block N3{2, {{"*  [Relative Fluid Velocity]", "A14 A15 c16"}}, 0, YLabel::Velocity};
const Block N4{2, {{"*  [Skeleton Acceleration]", "A8 A9 c10"},
                   {"*  [Relative Fluid Acceleration]", "c17 c18 c19"}},
               kCard126, YLabel::Acceleration};
// clang-format on

// The continuum requests both families share.
const Block& C1 = cards::CONTINUUM_1;
const Block& C2 = cards::CONTINUUM_2;
const Block& C3 = cards::CONTINUUM_3;
const Block& C3b = cards::CONTINUUM_3B;
const Block& C5 = cards::CONTINUUM_5;

// Requests of one listed element by ELKIND: continuum (1), beam (2), truss
// (3); other kinds have none.
std::vector<const Block*> element_blocks(int kind, int kf) {
  switch (kind) {
    case 1: return {&C1, &C2, kf == 0 ? &C3 : &C3b, &C4, &C5};  // then the stress path
    case 2: return {&B1, &B2, &B3, &B4};
    case 3: return {&T1, &T2, &T3};
    default: return {};
  }
}

}  // namespace

void DEFAULT_XYPLOT(State& s) {
  const PassState& p = s.pass;
  const int nelout = p.keydim.output.nelout, nndout = p.keydim.output.nndout;
  if (nelout == 0 && nndout == 0) {
    s.run.default_xy_written = false;
    return;
  }
  cards::check_default_file();
  s.run.default_xy_written = true;
  cards::READ_UNIT(s.run.units, U_UNIT);
  cards::DefaultPostFile f(U_POS, s.run.units, "    0");
  f.plot2d_part();
  // Numbers outside the per-number tables get no request (group 10 lists them as given).
  const auto in_table = [](int n) { return n >= 1 && n <= TABLE_SIZE; };
  if (nelout > 0) {
    f.element_banner();
    const std::size_t ne = std::min<std::size_t>(p.output_elements.size(), 2);
    for (std::size_t i = 0; i < ne; ++i) {
      const int e = p.output_elements[i];
      if (!in_table(e)) continue;
      const int kind = p.elkind[static_cast<std::size_t>(e)];
      for (const Block* b : element_blocks(kind, p.elkf[static_cast<std::size_t>(e)])) f.request(true, e, *b);
      if (kind == 1) f.stress_path(e);
    }
  }
  if (nndout > 0) {
    f.node_banner();
    const std::size_t nn = std::min<std::size_t>(p.output_nodes.size(), 2);
    for (std::size_t i = 0; i < nn; ++i) {
      const int n = p.output_nodes[i];
      if (!in_table(n)) continue;
      const auto k = static_cast<std::size_t>(n);
      f.request(false, n, N1);
      if (p.ianmax > 1) f.request(false, n, N2);
      if (p.ianmax == 2 && p.ndifx[k] + p.ndify[k] != 2) f.request(false, n, N3);
      if (p.ianmax > 2) f.request(false, n, N4);
    }
  }
  f.plotxy_end();
  f.finish(U_POST, U_TPOST, true);
}

}  // namespace checker2d
