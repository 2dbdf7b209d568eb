// The default XY-plot post file ..\DefaultXY.Pos of the 2D checker: time-
// history requests for the first two listed elements (by ELKIND and ELKF)
// and the first two listed nodes (by IANMAX and the node's fluid codes),
// with the catalogue of the plane history columns, and its comment-free
// copy DefaultXY.Tmp, in which the title lines are kept whatever they begin
// with.
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "common/cards/default_xyplot.h"

namespace checker2d {

namespace {

using cards::Block;
using cards::kCard126;
using cards::kStar;
using cards::YLabel;

// clang-format off
const Block N2{2, {{"*  [Skeleton Velocity]", "A5 A6 c7"}}, kStar, YLabel::Velocity};
const Block N3{2, {{"*  [Relative Fluid Velocity]", "A14 A15 c16"}}, 0, YLabel::Velocity};
const Block N4{2, {{"*  [Skeleton Acceleration]", "A8 A9 c10"},
                   {"*  [Relative Fluid Acceleration]", "c17 c18 c19"}},
               kCard126, YLabel::Acceleration};
// clang-format on

// Requests of one listed element by ELKIND: continuum (1), beam (2), truss
// (3); other kinds have none.
std::vector<const Block*> element_blocks(int kind, int kf) {
  using namespace cards;
  switch (kind) {
    case 1: return continuum_blocks(kf, PLANE_CONTINUUM_4);  // then the stress path
    case 2: return {&PLANE_BEAM_1, &PLANE_BEAM_2, &PLANE_BEAM_3, &PLANE_BEAM_4};
    case 3: return {&TRUSS_1, &TRUSS_2, &TRUSS_3};
    default: return {};
  }
}

}  // namespace

void DEFAULT_XYPLOT(State& s) {
  const PassState& p = s.pass;
  // Group 10 lists numbers outside the per-number tables as given (they get
  // no request) and refuses negative counts. The nodes have two fluid codes
  // and requests of two curves (three in 3D).
  const cards::KindTableFile t{.nel = p.keydim.output.nelout,
                               .nnd = p.keydim.output.nndout,
                               .elements = &p.output_elements,
                               .nodes = &p.output_nodes,
                               .elkind = &p.elkind,
                               .elkf = &p.elkf,
                               .blocks = element_blocks,
                               .type = p.ianmax,
                               .fluid = {&p.ndifx, &p.ndify},
                               .displacement = &cards::PLANE_DISPLACEMENT,
                               .velocity = &N2,
                               .fluid_velocity = &N3,
                               .acceleration = &N4};
  // Two "*" lines before a stress path; the label lines are their text and
  // unit field.
  const cards::Form form{.plot2d_values = "    0", .path_stars = 2, .padded_labels = false};
  s.run.default_xy_written = cards::write_kind_table_file(s.run.units, form, t);
}

}  // namespace checker2d
