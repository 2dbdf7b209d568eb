// The default XY-plot post file ..\DefaultXY.Pos: a post file in card form
// with an empty PLOT-2D part and PLOT-XY time-history requests for the
// first two elements and the first two nodes of the output lists of group
// 10, chosen by element kind. Its comment lines name every card and the
// history-record columns a request may plot. DefaultXY.Tmp in the job
// folder is its comment-free copy, from which group 12 takes the requests
// when the post file has none; the title lines go into it whatever they
// begin with. Written for product code 1 only.
#include <algorithm>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "common/cards/default_xyplot.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::Block;

// Labels of the PX history-record columns (column 1 is the time).
const cards::Columns& element_columns() {
  static const cards::Columns m = {
      {2, "STRESS-XX"},   {3, "STRESS-YY"},   {4, "STRESS-ZZ"},  {5, "STRESS-XY"},  {6, "STRESS-YZ"},
      {7, "STRESS-XZ"},   {8, "PRESSURE"},    {9, "FLUID-PRES"}, {10, "TSTRESS-XX"}, {11, "TSTRESS-YY"},
      {12, "TSTRESS-ZZ"}, {13, "TPRESSURE"},  {14, "D.STRES(Q)"}, {15, "STRAIN-XX"}, {16, "STRAIN-YY"},
      {17, "STRAIN-ZZ"},  {18, "STRAIN-XY"},  {19, "STRAIN-YZ"}, {20, "STRAIN-XZ"},  {21, "VOL-STRAIN"},
      {22, "GAMMA-OCT."}, {23, "TAU-OCT."},   {26, "STRESS-1"},  {27, "STRESS-2"},   {28, "STRESS-3"},
      {35, "THRUST"},     {36, "SHEAR-Y"},    {40, "MOMENT-Z"},  {41, "STRAIN-FT"},  {42, "STRESS-FT"},
      {43, "STRAIN-RT"},  {44, "STRESS-RT"},  {45, "STRAIN-RB"}, {46, "STRESS-RB"},  {47, "STRAIN-FB"},
      {48, "STRESS-FB"},  {61, "FORCE-XX"},   {62, "STRESS-XX"}, {63, "STRAIN-XX"}};
  return m;
}
const cards::Columns& node_columns() {
  static const cards::Columns m = {{2, "X-DIS."},      {3, "Y-DIS."},      {4, "Z-DIS."},
                                   {11, "R.FL.X-DIS"}, {12, "R.FL.Y-DIS"}, {13, "R.FL.Z-DIS"}};
  return m;
}

// The PX file: cards stand as written, two "*" lines open the stress path.
cards::Form form() {
  return {.plot2d_values = "    0",
          .padded_cards = false,
          .path_stars = 2,
          .element_columns = &element_columns(),
          .node_columns = &node_columns()};
}

// The blocks of a listed element by kind: continuum C1 to C5 (then the
// stress path C6), beam B1 to B4, truss T1 to T3. Column 23 is "TAU-OCT."
// in every PX block. Built on first use, after the shared tables.
struct Blocks {
  static Block octahedral(Block b) {
    b.layout &= ~cards::kTauCot;
    return b;
  }
  Block c1 = octahedral(cards::CONTINUUM_1), c2 = octahedral(cards::CONTINUUM_2);
  std::vector<const Block*> continuum = {&c1, &c2, &cards::CONTINUUM_3B, &cards::PLANE_CONTINUUM_4,
                                         &cards::CONTINUUM_5};
  std::vector<const Block*> beam = {&cards::PLANE_BEAM_1, &cards::PLANE_BEAM_2, &cards::PLANE_BEAM_3,
                                    &cards::PLANE_BEAM_4};
  std::vector<const Block*> truss = {&cards::TRUSS_1, &cards::TRUSS_2, &cards::TRUSS_3};
  std::vector<const Block*> none;

  Blocks() = default;
  Blocks(const Blocks&) = delete;
  Blocks& operator=(const Blocks&) = delete;
  const std::vector<const Block*>& of(int kind) const {
    return kind == 1 ? continuum : kind == 2 ? beam : kind == 3 ? truss : none;
  }
};
const Blocks& blocks() {
  static const Blocks b;
  return b;
}

constexpr int kKindTable = 100000;  // element numbers with a kind

}  // namespace

void DEFAULT_XYPLOT(State& s) {
  const int nhpel = s.pass.keydim.output.nhpel, nhpmt = s.pass.keydim.output.nhpmt;
  s.run.default_xy_written = false;
  // The tunnel products write no default file.
  if ((nhpel == 0 && nhpmt == 0) || s.run.product_code != 1) return;
  const std::vector<int>& elements = s.pass.outlst.elements;
  const std::size_t ne = std::min<std::size_t>(elements.size(), nhpel < 0 ? 0 : 2);
  // An element number outside the element-kind table has no kind: refused
  // before anything is written (the 2D and 3D files skip it).
  for (std::size_t i = 0; i < ne; ++i)
    if (elements[i] < 1 || elements[i] > kKindTable)
      refuse("10.5.1", fio::iwrite("(' ELEMENT = ',I11,' is outside 1 to 100000 ')", elements[i]), 1051);

  const auto element = [&](cards::DefaultPostFile& f, int e) {
    const int kind = s.pass.kind(e);
    f.element_requests(e, blocks().of(kind), kind == 1);
  };
  const auto node = [](cards::DefaultPostFile& f, int n) { f.request(false, n, cards::PLANE_DISPLACEMENT); };
  const cards::DefaultLists lists{
      .nel = nhpel, .nnd = nhpmt, .elements = &elements, .nodes = &s.pass.outlst.nodes, .element = element, .node = node};
  s.run.default_xy_written = cards::write_default_post_file(s.run.units, form(), lists);
}

}  // namespace checkerpx
