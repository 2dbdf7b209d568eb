// Card group 7: the truss count and limit, the truss materials, the truss
// records of the mesh file and the generation step. The modified truss
// group TT706.TMP is the group in card form with every generating material
// marked as generated (type 3); it is written once the generation step has
// run, so that a spring material's area carries its spring length.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/generation.h"
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/mesh_records.h"
#include "common/cards/cards.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::ival;

constexpr int kMaxTrussMaterials = 500;

// The cards of one truss material as read.
struct MaterialCards {
  int matno = 0, written_type = 0, ms = 0;
  std::array<float, 4> c742{};
  bool has743 = false;
  std::array<float, 5> c743{};
  std::array<float, 6> c744{};
};

void write_tt706(const State& s, int ntrst, const std::vector<MaterialCards>& mats) {
  const PassState& p = s.pass;
  fio::close(U_TT706);
  fio::open(U_TT706, "TT706.TMP", fio::Status::Replace);
  fio::fwrite(U_TT706,
              "('* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS',/,'*',/,'* Card 7.1',/,'* NTRUSS',/,2X,I6)",
              p.ntruss);
  fio::fwrite(U_TT706, "('*',/,'* Card 7.2',/,'*  NTRST',/,2X,I6)", ntrst);
  fio::fwrite(U_TT706, "('*',/,'* Card 7.3',/,'*    NTNT    MATP1    MATP2    MATP3    ',/,4(3X,I6))", p.ntnt,
              p.matp[0], p.matp[1], p.matp[2]);
  for (const MaterialCards& m : mats) {
    fio::fwrite(U_TT706,
                "('*----- Material No: ',I3,'  ----------------------------------------------- ',/,'*',/,"
                "'* Card 7.4.1',/,'*   MATNO     ME     MS',/,2X,3(1X,I6))",
                m.matno, m.matno, m.written_type, m.ms);
    std::array<float, 4> c742 = m.c742;
    // The rewritten group carries the spring material's area times its
    // spring length, so that every later run reads the area this one used.
    if (s.run.spring_mark[static_cast<std::size_t>(m.matno)] != 0 && p.springs > 0)
      c742[0] *= s.run.spring_length[static_cast<std::size_t>(m.matno)];
    fio::fwrite(U_TT706, "('*',/,'* Card 7.4.2',/,'*   A            WL           E            STRSI',/,2X,4(E12.5,1X))",
                c742);
    if (m.has743)
      fio::fwrite(U_TT706,
                  "('*',/,'* Card 7.4.3',/,'*   SIGYC        SIGYT        EPSILONF     I            YMAX',/,"
                  "2X,5(E12.5,1X))",
                  m.c743);
    if (m.ms != 0)
      fio::fwrite(U_TT706,
                  "('*',/,'* Card 7.4.4',/,'*   Kslip        Cmax         Cres         Umax         Ures',"
                  "'         Dslip',/,2X,6(E12.5,1X))",
                  m.c744);
  }
  fio::close(U_TT706);
}

}  // namespace

void truss_cards(State& s) {
  PassState& p = s.pass;
  float v[7] = {};
  cards::CKNVAR(U_DECK_IN, "7.1", 1, 1, v);
  p.ntruss = ival(v[0]);
  write_ints({p.ntruss});
  p.keydim.mesh.ntruss = p.ntruss;
  p.slip_count = 0;
  p.line71 = records_before(U_DECK_IN);
  cards::check_not_negative(U_DECK_IN, "7.1", "NTRUSS", p.ntruss, 71);
  if (p.ntruss != 0) {
    trace::WDEBUG(14, 1);
    if (s.run.limits() && static_cast<long>(p.ncont) + p.nbeam + p.ntruss > MAX_ELEM) {
      trace::WDEBUG(14.01f, 2);
      limit_error(" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990 ", 100);
    }
  }
  check_mesh_count("7.1", "NTRUSS", p.ntruss, p.mesh_ntruss);
  if (p.ntruss == 0) return;
  trace::WDEBUG(14.02f, 2);

  cards::CKNVAR(U_DECK_IN, "7.2", 1, 1, v);
  const int ntrst = ival(v[0]);
  write_ints({ntrst});

  v[1] = v[2] = v[3] = 0;
  cards::CKNVAR(U_DECK_IN, "7.3", 1, 4, v);
  p.ntnt = ival(v[0]);
  p.matp = {ival(v[1]), ival(v[2]), ival(v[3])};
  write_ints({p.ntnt, p.matp[0], p.matp[1], p.matp[2]});
  if (p.ntnt < 0 || p.ntnt > kMaxTrussMaterials)
    refuse("7.3", fio::iwrite("(' NTNT = ',I11,' is outside 0 to 500 ')", p.ntnt), 73, U_DECK_IN);
  p.embedded = false;
  trace::WDEBUG(14.03f, 2);

  std::vector<MaterialCards> mats;
  for (int m = 0; m < p.ntnt; ++m) {
    MaterialCards c;
    v[1] = v[2] = 0;
    cards::CKNVAR(U_DECK_IN, "7.4.1", 1, 3, v);
    c.matno = ival(v[0]);
    const int me = ival(v[1]);
    c.ms = ival(v[2]);
    write_ints({c.matno, me, c.ms});
    // The pre-processor keeps one truss row per set number 1 to 50.
    if (c.matno < 1 || c.matno > MAX_SETS)
      refuse("7.4.1", fio::iwrite("(' MATNO = ',I11,' is outside 1 to 50 ')", c.matno), 741, U_DECK_IN);
    cards::check_not_negative(U_DECK_IN, "7.4.1", "MS", c.ms, 741);
    const bool generates = me == 1 || me == 2 || me < 0;
    if (generates) p.embedded = true;
    c.written_type = generates ? 3 : me;
    p.truss_materials.push_back({c.matno, me, c.ms});

    cards::CKNVAR(U_DECK_IN, "7.4.2", 4, 4, v);
    std::copy(v, v + 4, c.c742.begin());
    write_reals(v, 4);
    // A truss carries its load through A and E.
    cards::check_above_zero(U_DECK_IN, "7.4.2", "A", v[0], 742);
    cards::check_above_zero(U_DECK_IN, "7.4.2", "E", v[2], 742);
    cards::check_modulus_range(U_DECK_IN, "7.4.2", "E", v[2], 742);
    if (p.nmage != 0) {
      cards::CKNVAR(U_DECK_IN, "7.4.3", 5, 5, v);
      std::copy(v, v + 5, c.c743.begin());
      c.has743 = true;
      write_reals(v, 5);
    }
    if (c.ms != 0) {
      ++p.slip_count;
      cards::CKNVAR(U_DECK_IN, "7.4.4", 6, 6, v);
      std::copy(v, v + 6, c.c744.begin());
      write_reals(v, 6);
    }
    mats.push_back(c);
  }
  trace::WDEBUG(14.04f, 2);

  truss_records(s);
  generate_trusses(s);
  write_tt706(s, ntrst, mats);
  if (p.generated_nodes == 0 && !p.embedded) {
    trace::WDEBUG(14.09f, 2);
    write_truss_records(s);
  }
}

}  // namespace checkerpx
