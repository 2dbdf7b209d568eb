// Card group 7: the truss count, the truss material sets (also written in
// card form to TT706.TMP) and the truss element records of the mesh file,
// then the generation of spring, embedded and tied trusses
// (truss_generation.cpp). Without anything generated the truss records go
// to the deck as read.
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

using cards::ival;

constexpr int kMaxTrussSets = 50;

[[noreturn]] void refuse(const char* card_id, const std::string& detail, int code) {
  handoff::input_error(card_id, {detail}, code);
}

}  // namespace

void truss_cards(State& s) {
  PassState& p = s.pass;
  float v[8] = {};
  cards::CKNVAR(U_DECK_IN, "7.1", 1, 1, v);
  p.ntruss = ival(v[0]);
  p.trusses = planemesh::TrussTable{};
  p.nslip = 0;
  write_int_record({p.ntruss});
  p.keydim.mesh.ntruss = p.ntruss;
  trace::WDEBUG(15, 1);
  if (p.ntruss == 0) return;
  if (static_cast<long>(p.ncont) + p.nbeam + p.ntruss > MAX_ELEM) {
    trace::WDEBUG(15.01f, 2);
    handoff::input_error_noloc({fio::liwrite(" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990 ")}, 100);
  }
  // A negative count would reach KEYDIM.TMP and size the pre-processor's tables.
  cards::check_not_negative(0, "7.1", "NTRUSS", p.ntruss, 71);

  fio::close(U_TT706);
  fio::open(U_TT706, "TT706.TMP", fio::Status::Replace);
  fio::fwrite(U_TT706,
              "('* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS',/,'*',/,'* Card 7.1',/,'* NTRUSS',/,2X,I6)",
              p.ntruss);

  cards::CKNVAR(U_DECK_IN, "7.2", 1, 1, v);
  const int ntrst = ival(v[0]);
  write_int_record({ntrst});
  fio::fwrite(U_TT706, "('*',/,'* Card 7.2',/,'*  NTRST',/,2X,I6)", ntrst);

  v[1] = v[2] = v[3] = 0;
  cards::CKNVAR(U_DECK_IN, "7.3", 1, 4, v);
  const int ntnt = ival(v[0]);
  const std::vector<int> c73 = {ntnt, ival(v[1]), ival(v[2]), ival(v[3])};
  write_int_record(c73);
  fio::fwrite(U_TT706, "('*',/,'* Card 7.3',/,'*    NTNT    MATP1    MATP2    MATP3    ',/,4(3X,I6))", c73);
  p.matp = {c73[1], c73[2], c73[3]};
  p.embflg = false;
  // Truss records name their set by its place among the 7.4.1 cards.
  if (ntnt < 0 || ntnt > kMaxTrussSets)
    refuse("7.3", fio::iwrite("(\" NTNT = \",I11,\" is outside 0 to 50 \")", ntnt), 73);
  trace::WDEBUG(16, 1);

  const bool kopt = p.kopt1 != 0 || p.kopt2 != 0;
  for (int i = 0; i < ntnt; ++i) {
    v[1] = v[2] = 0;
    cards::CKNVAR(U_DECK_IN, "7.4.1", 1, 3, v);
    const int matno = ival(v[0]), me = ival(v[1]), ms = ival(v[2]);
    write_int_record({matno, me, ms});
    if (matno < 1 || matno > 1000)
      refuse("7.4.1", fio::iwrite("(\" MATNO = \",I11,\" is outside 1 to 1000 \")", matno), 741);
    const bool generated = me == 1 || me == 2 || me < 0;
    if (generated) p.embflg = true;
    p.truss_sets.push_back({matno, me});
    // The pre-processor reads card 7.4.4 on another test than "not 0".
    cards::check_not_negative(0, "7.4.1", "MS", ms, 741);
    fio::fwrite(U_TT706,
                "('*----- Material No: ',I3,'  ------------------------------------------------',/,'*',/,"
                "'* Card 7.4.1',/,'*   MATNO     ME     MS',/,2X,3(1X,I6))",
                matno, matno, generated ? 3 : me, ms);

    v[5] = 0;
    cards::CKNVAR(U_DECK_IN, "7.4.2", 5, 6, v);
    // A spring material of the last pass: its area per unit length times the length.
    if (s.run.sprflg[static_cast<std::size_t>(matno)] > 0) v[0] *= s.run.sprlen[static_cast<std::size_t>(matno)];
    fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, 6));
    // A truss carries its load through A and E.
    cards::check_above_zero(U_DECK_IN, "7.4.2", "A", v[0], 742);
    cards::check_above_zero(U_DECK_IN, "7.4.2", "E", v[3], 742);
    cards::check_modulus_range(U_DECK_IN, "7.4.2", "E", v[3], 742);
    // The card name and the column heading on lines of their own.
    fio::fwrite(U_TT706,
                "('*',/,'* Card 7.4.2',/,'*   A            WL           RHO          E            STRSI',"
                "'        DAMP  ',/,2X,6(E12.5,1X))",
                fio::arr(v, 6));
    if (kopt) {
      cards::CKNVAR(U_DECK_IN, "7.4.3", 5, 5, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, 5));
      fio::fwrite(U_TT706,
                  "('*',/,'* Card 7.4.3',/,'*   SIGYC        SIGYT        EPSILONF     I            YMAX',/,"
                  "2X,5(E12.5,1X))",
                  fio::arr(v, 5));
    }
    if (ms != 0) {
      ++p.nslip;
      cards::CKNVAR(U_DECK_IN, "7.4.4", 6, 6, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, 6));
      fio::fwrite(U_TT706,
                  "('*',/,'* Card 7.4.4',/,'*   Kslip        Cmax         Cres         Umax         Ures',"
                  "'         Dslip',/,2X,6(E12.5,1X))",
                  fio::arr(v, 6));
    }
  }
  fio::close(U_TT706);
  trace::WDEBUG(17, 1);

  fio::read_record(U_TMESH);
  fio::read_record(U_TMESH);
  planemesh::TrussTable& t = p.trusses;
  t.ntruss = p.ntruss;
  for (int j = 0; j < p.ntruss; ++j) {
    v[4] = 1.0f;
    v[5] = v[6] = 0;
    cards::CKNVAR(U_TMESH, "7.5", 4, 7, v);
    planemesh::TrussRow r{ival(v[0]), ival(v[1]), ival(v[2]), ival(v[3]), ival(v[4]), ival(v[5]), ival(v[6])};
    if (r.nel == 0 || std::abs(r.nel) > MAX_ELEM)
      refuse("7.5", fio::iwrite("(\" NEL = \",I11,\" is outside 1 to 99990 \")", r.nel), 75);
    if (r.matt < 1 || r.matt > ntnt)
      refuse("7.5", fio::iwrite("(\" MATT = \",I11,\" names no truss material set \")", r.matt), 75);
    p.elkind[static_cast<std::size_t>(std::abs(r.nel))] = 3;
    t.rows.push_back(r);
  }
  if (truss_generation(s)) return;
  trace::WDEBUG(19.03f, 2);
  for (const planemesh::TrussRow& r : t.rows)
    cards::write_checked(U_DECK, 7, "(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))", r.nel, r.i, r.j, r.matt,
                         r.nodek, r.nelpi, r.nelpj);
}

}  // namespace checker2d
