// The default XY-plot post file ..\DefaultXY.Pos: a post file in card form
// with a fixed set of PLOT-XY requests for the first two elements and the
// first two nodes of the output lists, chosen by element kind and, for
// nodes, by the highest analysis type and the node's fluid codes. Its
// comment lines name every card and the history-record columns a request
// may plot. DefaultXY.Tmp in the job folder is its comment-free copy, from
// which group 12 takes the requests when the post file has none.
#include <vector>

#include "checker/rgruv3d/groups.h"
#include "common/cards/default_xyplot.h"

namespace checker3d {

namespace {

using cards::Block;
using cards::kCard126;
using cards::kStar;
using cards::kStrain;
using cards::YLabel;

const char* kContinuum = "*  [Continuum Element]";
const char* kShell = "*  [Shell Element]";
const char* kBeam = "*  [Beam Element]";

// clang-format off
const Block C4{3, {{kContinuum, "A15 A16 A17 c18 c19 c20 c21 c22"}},
               kStar | kStrain, YLabel::Strain};
const Block H1{2, {{kShell, "c71 c72 c73 A74 A75 c76"}}, 0, YLabel::Moment};
const Block H2{2, {{kShell, "c77 c78 c79 A80 A81 c82"}}, kStar, YLabel::Stress};
const Block H3{2, {{kShell, "c83 c84 c85 A86 A87 c88"}}, kStar, YLabel::Stress};
const Block H4{2, {{kShell, "c89 c90 c91 A92 A93 c94"}}, kStar, YLabel::Stress};
const Block B1{3, {{kBeam, "A35 A36 A37"}}, kStar, YLabel::Force};
const Block B2{2, {{kBeam, "c38 A39 A40"}}, 0, YLabel::Moment};
const Block N1{3, {{"*  [Skeleton Displacement]", "A2 A3 A4"},
                   {"*  [Relative Fluid Displacement]", "c11 c12 c13"}},
               kCard126, YLabel::Displacement};
const Block N2{3, {{"*  [Skeleton Velocity]", "A5 A6 A7"}}, kStar, YLabel::Velocity};
const Block N3{3, {{"*  [Relative Fluid Velocity]", "A14 A15 A16"}}, 0, YLabel::Velocity};
const Block N4{3, {{"*  [Skeleton Acceleration]", "A8 A9 A10"},
                   {"*  [Relative Fluid Acceleration]", "c17 c18 c19"}},
               kCard126, YLabel::Acceleration};
// clang-format on

// Blocks of one listed element by its kind: continuum (1), shell (5), beam
// (2), truss (3); other kinds have none.
std::vector<const Block*> element_blocks(int kind, int kf) {
  using namespace cards;
  switch (kind) {
    case 1: return continuum_blocks(kf, C4);  // then the stress path
    case 5: return {&H1, &H2, &H3, &H4};
    case 2: return {&B1, &B2};
    case 3: return {&TRUSS_1, &TRUSS_2, &TRUSS_3};
    default: return {};
  }
}

}  // namespace

void DEFAULT_XYPLOT(State& s) {
  const PassState& p = s.pass;
  // Group 10 already refuses numbers outside the per-number tables. The
  // nodes have three fluid codes; the 3D PLOT-2D end card is its own.
  const cards::KindTableFile t{.nel = p.keydim.output.nelout,  // NHPEL
                               .nnd = p.keydim.output.nodout,  // NHPMT
                               .elements = &p.outlst.elements,
                               .nodes = &p.outlst.nodes,
                               .elkind = &p.elkind,
                               .elkf = &p.elkf,
                               .blocks = element_blocks,
                               .type = p.ntcmax,
                               .fluid = {&p.ifxn, &p.ifyn, &p.ifzn},
                               .displacement = &N1,
                               .velocity = &N2,
                               .fluid_velocity = &N3,
                               .acceleration = &N4};
  s.run.default_xy_written =
      cards::write_kind_table_file(s.run.units, {.plot2d_values = "    0       1     2    "}, t);
}

}  // namespace checker3d
