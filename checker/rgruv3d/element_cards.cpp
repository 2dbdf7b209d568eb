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

[[noreturn]] void refuse_record(const std::string& detail) { cards::refuse_value(U_TMESH, "5.4", detail, 54); }

// The corners an element's shape needs (1-based slots; its empty slots make
// the shape): a hexahedron all eight, a wedge all but 4 and 8, a tetrahedron
// 1, 2, 3 and 5, a flat element (slots 5 to 8 empty, a shell) 1, 2 and 3.
std::vector<int> corners_of(const int* node) {
  if (node[4] == 0 && node[5] == 0 && node[6] == 0 && node[7] == 0) return {1, 2, 3};
  if (node[3] == 0 && node[7] == 0) {
    if (node[5] != 0 && node[6] != 0) return {1, 2, 3, 5, 6, 7};
    if (node[5] == 0 && node[6] == 0) return {1, 2, 3, 5};
  }
  return {1, 2, 3, 4, 5, 6, 7, 8};
}

// The values of an element record that no element routine gives a meaning:
// a kind without one (KS 7 to 10 and above 16, but a flat element is a
// shell whatever its kind), KF other than 0 (pore fluid) and 1 (dry), a
// corner its shape needs left 0, two corners of a solid or shell at one
// point (a joint's faces coincide by design).
void check_element(const State& s, int nel, const int* node, int ks, int kf) {
  const bool flat = node[4] == 0 && node[5] == 0 && node[6] == 0 && node[7] == 0;
  if (!flat && ((ks >= 7 && ks <= 10) || ks > 16))
    refuse_record(fio::iwrite("(' ELEMENT ',I6,': KS = ',I11,' has no element routine ')", nel, ks));
  if (kf != 0 && kf != 1)
    refuse_record(fio::iwrite("(' ELEMENT ',I6,': KF = ',I11,' must be 0 or 1 ')", nel, kf));
  const auto corners = corners_of(node);
  for (int c : corners)
    if (node[c - 1] < 1)
      refuse_record(fio::iwrite("(' ELEMENT ',I6,': corner node ',I1,' is ',I11)", nel, c, node[c - 1]));
  if (ks >= 1 && ks <= 6) return;
  for (auto a = corners.begin(); a != corners.end(); ++a)
    for (auto b = a + 1; b != corners.end(); ++b) {
      const int na = node[*a - 1], nb = node[*b - 1];
      const bool same = na == nb || (na <= TABLE_SIZE && nb <= TABLE_SIZE && s.pass.node_given[static_cast<std::size_t>(na)] &&
                                     s.pass.node_given[static_cast<std::size_t>(nb)] &&
                                     s.pass.node_xyz[static_cast<std::size_t>(na)] == s.pass.node_xyz[static_cast<std::size_t>(nb)]);
      if (same)
        refuse_record(fio::iwrite("(' ELEMENT ',I6,': corners ',I1,' and ',I1,' lie at one point ')", nel, *a, *b));
    }
}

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
  if (nel > 0) check_element(s, nel, &n[1], ks, kf);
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
  if (ncont == 0 && s.pass.mesh_ncont == 0) return;
  if (ncont > MAX_ELEM)
    handoff::input_error_noloc(
        {fio::liwrite(" Max number of continuum elements is limited to 99990")}, 100);
  // The element records are read from the mesh file by this count: another
  // count in the mesh file's head drops elements or reads beam records.
  if (ncont != s.pass.mesh_ncont)
    cards::refuse_value(U_DECK_IN, "5.1",
                        fio::iwrite("(' NCONT = ',I11,' but the mesh file has ',I11)", ncont, s.pass.mesh_ncont), 51);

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
