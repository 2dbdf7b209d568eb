/*
 * Hands the 2D run's data to the shared boundary routines and rebuilds whatever depends on the
 * node codes when these change. The load functions take a view built by histories, so that comes
 * first. SETBACCL fills the base motion that COMBACCL turns into load and printed_motion passes on
 * for printing, so it has to run before both. MBCODE changes the codes, then the equation lists,
 * then the element records.
 */
#include "solver/plane/procedure/boundary.h"

#include <cstdlib>

#include "solver/core/procedure/records.h"
#include "solver/plane/input/line_elements.h"
#include "solver/plane/runctl/element_record.h"

namespace solver::plane {

namespace {

// The 2D tables apply from 0.99999 times their first time.
HistoryView view(BlockCount& b, const std::vector<std::int32_t>* iftyp, std::span<const float> t, std::span<const float> v) {
  HistoryView h = procedure::history_view(b, iftyp, t, v);
  h.LOW = 0.99999f;
  return h;
}

procedure::CodeTable codes(SolveSlices& z) { return {z.NODCOD.data(), z.NUMNP, 7}; }

// The equation words of a present element's record from its node list.
void renew_record(Gruv2D& s, int i, std::int32_t* rec) {
  const RUNCTL& r = s.run;
  // A node number below 1 marks an empty place and gives equation word 0 instead of a table
  // lookup.
  auto code = [&](int node, int col) { return node >= 1 ? s.nodcod(node, col) : 0; };
  // The element number alone picks the layout: with NCONT 10 and NBEAM 5, elements 11 to 15 are
  // beams and 16 onwards trusses.
  if (i <= r.NCONT) {
    namespace cw = elrec::cont;
    const int nn = rec[cw::NNODE - 1];
    for (int k = 1; k <= nn && k <= 8; ++k) {
      const int node = rec[cw::NODE - 1 + k - 1];
      rec[cw::LMS - 1 + k - 1] = code(node, 1);
      // The second column's words start nn places on, not a fixed 8: with 4 nodes, column 1 fills
      // LMS to LMS+3 and column 2 LMS+4 to LMS+7.
      rec[cw::LMS - 1 + nn + k - 1] = code(node, 2);
      rec[cw::LMF - 1 + k - 1] = code(node, 3);
      rec[cw::LMF - 1 + nn + k - 1] = code(node, 4);
    }
  } else if (i <= r.NCONT + r.NBEAM) {
    namespace bw = elrec::beam;
    // Six words from LM on: columns 1, 2 and 5 of node I, then the same of node J.
    int w = bw::LM;
    for (int node : {rec[bw::I - 1], rec[bw::J - 1]})
      for (int col : {1, 2, 5}) rec[w++ - 1] = code(node, col);
  } else {
    namespace tw = elrec::truss;
    if (rec[tw::ME - 1] != 0 || rec[tw::MS - 1] != 0) {
      input::TRUSS_NDAT(s, rec);
    } else {
      // The clearing has to precede the four assignments; LMT_LAST is a 1-based position and is
      // itself cleared.
      std::fill(rec + tw::LMT - 1, rec + tw::LMT_LAST, 0);
      rec[4 - 1] = code(rec[tw::I - 1], 1), rec[5 - 1] = code(rec[tw::I - 1], 2);
      rec[6 - 1] = code(rec[tw::J - 1], 1), rec[7 - 1] = code(rec[tw::J - 1], 2);
    }
  }
}

}  // namespace

Histories histories(Gruv2D& s, SolveSlices& z) {
  LOADBC& l = s.load;
  Histories h;
  h.cnf = view(l.CNF, &l.CNF_IFTYP, z.CNF_TIMES, z.CNF_HIST);
  h.dis = view(l.DIS, nullptr, z.DIS_TIMES, z.DIS_HIST);
  h.dis.ITMODE = 2;  // every displacement history has its own times
  h.vel = view(l.VEL, &l.VEL_IFTYP, z.VEL_TIMES, z.VEL_HIST);
  h.acc = view(l.ACC, &l.ACC_IFTYP, z.ACC_TIMES, z.ACC_HIST);
  return h;
}

void CONFC(const Gruv2D& s, const SolveSlices& z, const HistoryView& cnf, float TM, float* RLF) {
  procedure::CONFC(RLF, TM, cnf, s.load.CNF.NUM, z.CNF_WORDS.data(), z.CNF_VALUES.data(), s.run.ISTYP == 4 ? 0.5f : 1.0f);
}

void DISBC(const GlobalSystem& g, const SolveSlices& z, const HistoryView& dis, float TM, float SCALE,
           const procedure::ExtendedStep* ext) {
  // The count comes from the equation list alone, so the LH and value arrays must be at least as
  // long.
  const NodeLoads l{static_cast<std::int32_t>(z.DIS_EQ.size()), z.DIS_EQ.data(), z.DIS_LH.data(), z.DIS_VALUES.data()};
  procedure::DISBC(g, l, dis, TM, SCALE, ext);
}

void VELBC(const Gruv2D& s, const GlobalSystem& g, const SolveSlices& z, const HistoryView& vel, float TM, bool hold) {
  const NodeLoads l{static_cast<std::int32_t>(z.VEL_EQ.size()), z.VEL_EQ.data(), z.VEL_LH.data(), z.VEL_VALUES.data()};
  const float w[3] = {s.intcon.C[9], s.intcon.C[10], s.intcon.C[11]};
  // A vector without storage goes on as null; slots 3 and 4 are V and A, each offered in both
  // precisions.
  auto at = [](std::span<float> v) { return v.empty() ? nullptr : v.data(); };
  auto atd = [](std::span<double> v) { return v.empty() ? nullptr : v.data(); };
  procedure::VELBC(g, l, vel, TM, s.step.DT, s.run.IANAL, at(z.VEC[3]), atd(z.DVEC[3]), at(z.VEC[4]), atd(z.DVEC[4]), w,
                   hold);
}

void SETBACCL(Gruv2D& s, procedure::BaseMotion& b, const HistoryView& acc, float TM) {
  const LOADBC& l = s.load;
  const procedure::BaseRecords r{l.NACC, l.LDDIR.data(), l.LDLH.data(), l.AINT.data()};
  procedure::SETBACCL(b, acc, r, TM, s.step.DT, procedure::BASE_2D);
  // Copied after the call has filled b, so the half-space words follow the time of the latest
  // call.
  s.load.HSPSTATE[0] = b.VBASE[0], s.load.HSPSTATE[1] = b.VBASE[1];
}

output::BaseMotion printed_motion(const procedure::BaseMotion& b) {
  output::BaseMotion m;
  for (int k = 0; k < 2; ++k) m.UB[k] = b.DBASE[k], m.VB[k] = b.VBASE[k], m.AB[k] = b.ABASE[k];
  return m;
}

void COMBACCL(const procedure::BaseMotion& b, const SolveSlices& z, float* R, double* RDB, const float* XM,
              const double* XMDB, std::int32_t IOPTDB) {
  procedure::COMBACCL(b, z.NODCOD.data(), R, RDB, XM, XMDB, z.NUMNP, IOPTDB, 2);
}

void MBCODE(Gruv2D& s, SolveSlices& z) {
  const procedure::CodeTable c = codes(z);
  // Negated codes come before the ties, so that tied nodes take their masters' changed codes, and
  // both come before the lists and records that are renewed from the table.
  procedure::flip_codes(c, s.load.CODCHG);
  procedure::tie_codes(c, s.run.NTIE);
  procedure::renew_list(c, 891, "F891.TMP", s.load.CNF.NUM, z.CNF_WORDS.data(), 3);
  procedure::renew_list(c, 892, "F892.TMP", s.load.DIS.NUM, z.DIS_EQ.data(), 1);
  procedure::renew_list(c, 893, "F893.TMP", s.load.VEL.NUM, z.VEL_EQ.data(), 1);
  procedure::renew_list(c, 894, "F894.TMP", s.run.NODVIS, z.VIS_EQ.data(), 1);
  procedure::rewrite_records(s.run.NUMEL, elrec::NELWRD, [&](int i, std::int32_t* rec) {
    // A removed element's record stays as it is.
    if (std::abs(rec[0]) < 1 || static_cast<std::size_t>(i) > z.IELTP.size() || z.IELTP[static_cast<std::size_t>(i - 1)] < 1)
      return;
    renew_record(s, i, rec);
  });
}

}  // namespace solver::plane
