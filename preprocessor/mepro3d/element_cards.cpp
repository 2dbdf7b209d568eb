// Continuum element card groups 5.1 to 5.4 and the strength summary head;
// the element cards hand solids to the mid-side node generation (pass 1) and
// joints with a prescribed thickness to the thin-joint step (pass 2).
#include <algorithm>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/material_sets.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/materials.h"
#include "preprocessor/mepro3d/midside_nodes.h"
#include "preprocessor/mepro3d/thin_joints.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

// An element number of a card: 1..99,990, else the total element limit.
int element_number(int nel) {
  // The sign is dropped for indexing. The caller still has the signed number for nelknd.
  const int e = nel < 0 ? -nel : nel;
  if (e < 1 || e > MAX_ELEMENTS)
    input_error(100, {" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990 "});
  return e;
}

}  // namespace

void read_continuum_cards(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  MaterialShare& ms = material_share();
  d.nks15 = 0;
  d.nthin = 0;
  fio::lread(U_DECK, p.ncont);
  d.ncont_cards = p.ncont;
  // The early return leaves the deck at the next group, and the strength file is not opened.
  if (p.ncont == 0) return;
  if (p.ncont >= MAX_ELEMENTS + 1) input_error(100, {" MAX. CONTINUUM ELEMENTS ARE LIMITED TO 99990"});
  fio::lread(U_DECK, d.ishaxs, d.iel2, d.istw10);
  d.ntnc = prep::open_strength_file(p.second());

  d.nmatd = 0;
  d.nonsym = 0;
  // The list is emptied before the sets are read, so the loop below does not apply copies from an
  // earlier pass.
  ms.copies.clear();
  int isand = dimens().isand;
  for (int i = 0; i < d.ntnc; ++i) PROPTB(d.nlnr, d.nonsym, d.patm, 1, isand, d.nmatd);
  dimens().isand = isand;
  // Set c[0] takes the joint thickness of set c[1]. The pairs are applied in list order, so (5, 3)
  // followed by (7, 5) also gives set 7 the value of set 3. Pairs outside the table are skipped.
  for (const auto& c : ms.copies)
    if (c[0] >= 1 && c[0] <= MAX_TJOINT && c[1] >= 1 && c[1] <= MAX_TJOINT)
      ms.tjoint[static_cast<std::size_t>(c[0])] = ms.tjoint[static_cast<std::size_t>(c[1])];

  d.maxcont = 0;
  prep::WDEBUG(5.0f, 1);
  if (w.nelord.size() < static_cast<std::size_t>(p.ncont) + 1)
    w.nelord.resize(static_cast<std::size_t>(p.ncont) + 1, 0);
  int vals[15];
  for (int i = 1; i <= p.ncont; ++i) {
    float tb = 0;
    fio::lread(U_DECK, fio::arr(vals, 15), tb);
    const int nel = element_number(vals[0]);
    ensure_elements(w, nel);
    // Node places that an element does not use may be 0.
    for (int k = 1; k <= 8; ++k) check_node(vals[k], p.numnp, "5.4", true);
    const int matc = vals[9], ks = vals[10];
    // matc indexes the thickness table below, so it is tested first.
    if (matc < 1 || matc > MAX_TJOINT) {
      const std::string l = fio::liwrite(" MATERIAL SET", matc, "OF ELEMENT", nel, "IS OUTSIDE 1 TO 1000");
      input_error(100, {" ERROR IN CARD 5.4 ", l.substr(1)});
    }
    // Word k of ielcon is value k of the card: nodes in 1 to 8, the material set in 9 and ks in
    // 10. MACT and MEST search word 9.
    std::copy_n(vals + 1, 14, &ielcon(w, nel, 1));
    // The last card value is kept only for ks = -1, and other elements start with 0.
    w.tbjwl[static_cast<std::size_t>(nel)] = ks == -1 ? tb : 0.0f;
    w.nelknd[static_cast<std::size_t>(nel)] = vals[0] > 0 ? 1 : -1;
    // Cards may come in any number order. The side cards use this list to match their values to
    // elements.
    w.nelord[static_cast<std::size_t>(i)] = nel;
    d.maxcont = std::max(d.maxcont, nel);
    if (ks == 15) ++d.nks15;
    // The last argument marks the first card of the pass.
    if (!p.second() && dimens().iquad == 1) midside_nodes_of(p, nel, i == 1);
    const float tj = ms.tjoint[static_cast<std::size_t>(matc)];
    // The step needs ks from 1 to 6 and a positive thickness for the set, and runs in pass 2 only.
    if (p.second() && ks >= 1 && ks <= 6 && tj > 0.0f) {
      ++d.nthin;
      thin_joint_of(p, nel, tj);
    }
  }
  // The set count never stays below the number of sets read.
  if (d.nmatd < d.ntnc) d.nmatd = d.ntnc;
}

}  // namespace prep3d
