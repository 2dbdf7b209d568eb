// Card group 7: truss elements. Count, group value and truss material sets
// from the main file (also copied in card form to TT706.TMP), the truss
// records of the mesh file into the truss table, and the truss records of
// the deck. Materials of an embedded kind (ME 1, 2 or negative) and truss
// records with a negative end node are generated after the records are read
// (embedded_trusses.h); the rows then go to the scratch files of the rewrite
// instead of the deck.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "checker/rgruv3d/units.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/embedded_trusses.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/run_flow.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {

using cards::ival;

constexpr int MAX_TRUSS_MATERIALS = 500;
constexpr int MAX_TRUSS_MATNO = 1000;  // the spring tables are indexed by MATNO
constexpr std::int8_t KIND_TRUSS = 3;

bool embedded_kind(int me) { return me == 1 || me == 2 || me < 0; }

// A card of reals of a truss material: to the deck, then in card form to
// TT706.TMP with TT706_FMT. The first value is multiplied by SCALE.
std::array<float, 6> material_card(const char* card_id, int nmin, int nmax, const char* tt706_fmt,
                                   float scale = 1.0f) {
  auto v = read_card<6>(U_DECK_IN, card_id, nmin, nmax);
  v[0] *= scale;
  const auto n = static_cast<std::size_t>(nmax);
  write_reals(v, n);
  fio::fwrite(U_TT706, tt706_fmt, fio::arr(v.data(), n));
  return v;
}



// Cards 7.4.1 to 7.4.4 of material k.
void truss_material(State& s) {
  const auto m = read_card<3>(U_DECK_IN, "7.4.1", 1, 3);
  const int matno = ival(m[0]), me = ival(m[1]), ms = ival(m[2]);
  write_int_record({matno, me, ms});
  if (matno < 1 || matno > MAX_TRUSS_MATNO)
    handoff::input_error(
        "7.4.1", {fio::iwrite("(\" MATNO = \",I11,\" is outside 1 to 1000 \")", matno)}, 741);
  s.pass.truss_materials.push_back({matno, me});
  // The rewritten main file gives generated kinds as 3: trusses whose
  // NELPI and NELPJ the rewritten mesh file holds.
  if (embedded_kind(me)) s.pass.generate_trusses = true;
  fio::fwrite(U_TT706,
              "('*----- Material No: ',I3,'  ------------------------------------------------',/,"
              "'*',/,'* Card 7.4.1',/,'*   MATNO     ME     MS',/,2X,3(1X,I6))",
              matno, matno, embedded_kind(me) ? 3 : me, ms);

  // 7.4.2, with A times the spring length of a material flagged by spring
  // trusses; 7.4.3 when card 2.1 asks for it; 7.4.4 for slip.
  const std::size_t n = static_cast<std::size_t>(matno);
  // A truss carries its load through A and E; its moment of inertia (0:
  // no buckling) is not negative.
  const auto a = material_card("7.4.2", 5, 6,
                               "('*',/,'* Card 7.4.2',/,'*   A            WL           RHO          E            "
                               "STRSI','        DAMP  ',/,2X,6(E12.5,1X))",
                               s.run.spring_flag[n] != 0 ? s.run.spring_length[n] : 1.0f);
  cards::check_above_zero(U_DECK_IN, "7.4.2", "A", a[0], 742);
  cards::check_above_zero(U_DECK_IN, "7.4.2", "E", a[3], 742);
  cards::check_modulus_range(U_DECK_IN, "7.4.2", "E", a[3], 742);
  if (s.pass.card21_v2 != 0 || s.pass.card21_v3 != 0) {
    const auto y = material_card("7.4.3", 5, 5,
                                 "('*',/,'* Card 7.4.3',/,'*   SIGYC        SIGYT        EPSILONF     I            "
                                 "YMAX',/,2X,5(E12.5,1X))");
    cards::check_not_below_zero(U_DECK_IN, "7.4.3", "I", y[3], 743);
  }
  if (ms != 0) {
    ++s.pass.truss_slip_count;
    material_card("7.4.4", 6, 6,
                  "('*',/,'* Card 7.4.4',/,'*   Kslip        Cmax         Cres         Umax         "
                  "Ures','         Dslip',/,2X,6(E12.5,1X))");
  }
}

// Card 7.5: NEL I J MATT [NODEK NELPI NELPJ], NODEK 1 and NELPI NELPJ 0 when left out.
void truss_record(State& s) {
  std::array<float, 7> preset{};
  preset[4] = 1.0f;
  const auto v = read_card<7>(U_TMESH, "7.5", 4, 7, preset);
  TrussRow r;
  r.nel = ival(v[0]);
  r.i = ival(v[1]);
  r.j = ival(v[2]);
  r.matt = ival(v[3]);
  r.nodek = ival(v[4]);
  r.nelpi = ival(v[5]);
  r.nelpj = ival(v[6]);
  check_element_number(r.nel, "7.5", 75);
  s.pass.trtab.push_back(r);
  s.pass.elkind[static_cast<std::size_t>(std::abs(r.nel))] = KIND_TRUSS;
}

}  // namespace

void truss_cards(State& s) {
  const int ntruss = ival(read_card<1>(U_DECK_IN, "7.1", 1, 1)[0]);
  write_int_record({ntruss});
  s.pass.ntruss = ntruss;
  s.pass.keydim.mesh.ntruss = ntruss;
  s.pass.ntadd = 0;
  s.pass.truss_slip_count = 0;
  trace::WDEBUG(15, 1);
  // Checkpoint 20 at the end of the group is the first of the activity cards.
  if (ntruss == 0) return;

  // Negative counts read no element and make no room for trusses.
  if (static_cast<long long>(std::max(s.pass.ncont, 0)) + std::max(s.pass.nbeam, 0) + ntruss > MAX_ELEM) {
    trace::WDEBUG(15.01f, 2);
    handoff::input_error_noloc(
        {fio::liwrite(" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990")}, 100);
  }

  fio::open(U_TT706, "TT706.TMP", fio::Status::Unknown);
  fio::fwrite(U_TT706,
              "('* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS',/,'*',/,'* Card 7.1',/,"
              "'* NTRUSS',/,2X,I6)",
              ntruss);

  const int ntrst = ival(read_card<1>(U_DECK_IN, "7.2", 1, 1)[0]);
  write_int_record({ntrst});
  fio::fwrite(U_TT706, "('*',/,'* Card 7.2',/,'*  NTRST',/,2X,I6)", ntrst);

  const auto c73 = read_card<4>(U_DECK_IN, "7.3", 1, 4);
  const int ntnt = ival(c73[0]);
  s.pass.n73 = ntnt;
  for (int k = 0; k < 3; ++k) s.pass.matp[static_cast<std::size_t>(k)] = ival(c73[static_cast<std::size_t>(k) + 1]);
  write_int_record({ntnt, s.pass.matp[0], s.pass.matp[1], s.pass.matp[2]});
  fio::fwrite(U_TT706,
              "('*',/,'* Card 7.3',/,'*    NTNT    MATP1    MATP2    MATP3    ',/,4(3X,I6))", ntnt,
              s.pass.matp[0], s.pass.matp[1], s.pass.matp[2]);
  s.pass.generate_trusses = false;
  trace::WDEBUG(16, 1);
  if (ntnt > MAX_TRUSS_MATERIALS)
    handoff::input_error(
        "7.3", {fio::iwrite("(\" NTNT = \",I11,\" is greater than 500 \")", ntnt)}, 73);

  for (int k = 0; k < ntnt; ++k) truss_material(s);
  fio::close(U_TT706);
  trace::WDEBUG(17, 1);

  fio::read_record(U_TMESH);
  fio::read_record(U_TMESH);
  for (int k = 0; k < ntruss; ++k) truss_record(s);

  // The generation leaves the mesh file rewound. Without generated nodes
  // and with the generation flag clear the truss records go to the deck.
  if (truss_generation(s)) return;
  trace::WDEBUG(19.03f, 2);
  for (const TrussRow& r : s.pass.trtab)
    cards::write_checked(U_DECK, 7, "(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))", r.nel, r.i, r.j, r.matt,
                  r.nodek, r.nelpi, r.nelpj);
}

}  // namespace checker3d
