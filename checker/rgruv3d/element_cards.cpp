// Card group 5: continuum elements. The counts and switches of the main file,
// the material sets (material_cards.cpp), the element records of the mesh
// file with the element kind and fluid tables, then the per-element value
// sets, the skew-boundary count and the surface-traction records.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/run_flow.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {

using cards::ival;

// Element kinds of the ELKIND table.
constexpr std::int8_t KIND_CONTINUUM = 1, KIND_JOINT = 4, KIND_15 = 5;

int count_card(const char* card_id) { return ival(read_card<1>(U_DECK_IN, card_id, 1, 1)[0]); }

// Card 5.4: NEL I1..I8 MATC KS KF INTR INTS INTT TBJWL.
void element_record(State& s) {
  const auto v = read_card<16>(U_TMESH, "5.4", 16, 16);
  std::array<int, 15> n{};
  for (std::size_t k = 0; k < n.size(); ++k) n[k] = ival(v[k]);
  cards::write_checked(U_DECK, 16, "(1X,I6,1X,14(I5,1X),(E12.5,1X))", "(1X,I11,1X,14(I11,1X),(E12.5,1X))",
                fio::arr(n.data(), n.size()), v[15]);

  const int nel = n[0], ks = n[10], kf = n[11];
  check_element_number(nel, "5.4", 54);
  // ELKF holds one byte per element; a wider KF would change its meaning there.
  if (kf < -128 || kf > 127)
    handoff::input_error("5.4", {fio::iwrite("(\" KF = \",I11,\" does not fit -128 to 127 \")", kf)},
                         54);
  const int e = std::abs(nel);
  s.pass.elkind[e] = (ks >= 1 && ks <= 6) ? KIND_JOINT : (ks == 15 ? KIND_15 : KIND_CONTINUUM);
  s.pass.elkf[e] = static_cast<std::int8_t>(kf);
}

}  // namespace

void continuum_element_cards(State& s) {
  const int ncont = count_card("5.1");
  write_int_record({ncont});
  s.pass.ncont = ncont;
  s.pass.keydim.mesh.ncont = ncont;
  if (ncont == 0) return;
  if (ncont > MAX_ELEM)
    handoff::input_error_noloc(
        {fio::liwrite(" Max number of continuum elements is limited to 99990")}, 100);

  std::array<float, 3> preset{};
  preset[2] = 1.0f;
  const auto c52 = read_card<3>(U_DECK_IN, "5.2", 2, 3, preset);
  write_int_record({ival(c52[0]), ival(c52[1]), ival(c52[2])});

  s.pass.n531 = count_card("5.3.1");
  write_int_record({s.pass.n531});
  trace::WDEBUG(9, 1);
  material_set_cards(s);
  trace::WDEBUG(10, 1);

  // The two heading lines of the continuum records, then the records.
  fio::read_record(U_TMESH);
  fio::read_record(U_TMESH);
  for (int k = 0; k < ncont; ++k) element_record(s);
  trace::WDEBUG(11, 1);

  const int nskew = count_card("5.5.1");
  write_int_record({nskew});
  if (nskew != 0)
    handoff::input_error("5.5.2", {fio::liwrite(" Skew boundary is not supported ")}, 552);

  const int nset3 = count_card("5.6.1");
  write_int_record({nset3});
  if (nset3 > 0) {
    for (int k = 0; k < ncont; ++k) write_reals(read_card<3>(U_DECK_IN, "5.6.2", 3, 3), 3);
  }

  const int nset1 = count_card("5.6.3");
  write_int_record({nset1});
  s.pass.keydim.sides.ieval = nset1;
  if (nset1 > 0) {
    for (int k = 0; k < ncont; ++k)
      fio::fwrite(U_DECK, "(5(E14.7,1X))", read_card<1>(U_DECK_IN, "5.6.4", 1, 1)[0]);
  }

  const auto c571 = read_card<2>(U_DECK_IN, "5.7.1", 1, 2);
  const int numest = ival(c571[0]);
  write_int_record({numest, ival(c571[1])});
  s.pass.keydim.sides.numest = numest;
  for (int k = 0; k < numest; ++k) write_reals(read_card<8>(U_DECK_IN, "5.7.2.1", 8, 8), 8);
}

}  // namespace checker3d
