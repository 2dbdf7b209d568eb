/*
 * Scans the truss table and hands each row with a negative end node to the shared generator, using
 * run-state lengths.
 */
#include "checker/rgruv3d/spring_trusses.h"

#include "checker/rgruv3d/units.h"
#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace checker3d {

void READSPRINGLENGTH(std::array<float, MAX_SPRING_MATNO + 1>& length) {
  cards::READSPRINGLENGTH(length, 75);
}

void SPRINGCOORDINATE(State& s, EmbGeo& g, int l) {
  planemesh::SPRINGCOORDINATE(g, s.pass.trtab[l - 1], 3, s.run.spring_length, s.run.spring_flag,
                              {"7.5", 75});
}

void spring_generation(State& s, EmbGeo& g) {
  s.pass.ispring = 0;
  for (int l = 1; l <= s.pass.ntruss; ++l) {
    const TrussRow& r = s.pass.trtab[l - 1];
    if (r.i >= 0 && r.j >= 0) continue;
    ++s.pass.ispring;
    // Set only when a spring is found, so a later pass without springs keeps the earlier count,
    // which end_of_pass tests.
    s.run.nsprpass = s.pass.ispring;
    if (s.pass.ispring == 1) READSPRINGLENGTH(s.run.spring_length);
    SPRINGCOORDINATE(s, g, l);
  }
}

}  // namespace checker3d
