/*
 * Gathers one run's control words and storage slices into the argument structures of the printers
 * and calls them. The print methods build these views afresh on each call, so they see the current
 * vectors and states, while the node inverse is fixed at construction. element_history cuts out
 * one element's record and state and chooses the group writer by element kind.
 */
#include "solver/core/output/run_print.h"

#include <bit>
#include <cstdlib>

#include "solver/core/runctl/element_record.h"

namespace solver::output {

// s and z are kept by reference and must outlive this object.
RunPrinters::RunPrinters(const runctl::Gruv3D& s, const runctl::SolveSlices& z)
    : s_(s), z_(z), nodes_(s.run.IRENUM == 1 ? std::span<const std::int32_t>(z.NODE_LIST) : std::span<const std::int32_t>()) {}

NodePrint RunPrinters::node_print(std::int32_t NCL, const BaseMotion& base) const {
  NodePrint np;
  const runctl::RUNCTL& r = s_.run;
  np.NUMNP = r.NUMNP, np.NUMNPU = r.NUMNPU;
  np.IRENUM = r.IRENUM, np.NRAMP = s_.load.NRAMP, np.IGRAV = s_.load.IGRAV, np.NCL = NCL;
  np.IPRNT = r.IPRNT, np.NDISB = r.NDISB, np.IOPTDB = r.IOPTDB;
  // np may point at this object's embedded table, so it must not outlive the printers.
  output::node_slices(np, z_, base, embedded);
  return np;
}

MotionVectors RunPrinters::vectors() const { return output::motion_vectors(z_); }

StressPrint RunPrinters::stress_print(std::int32_t NCL) const {
  StressPrint sp;
  const runctl::RUNCTL& r = s_.run;
  sp.NUMEL = z_.NUMEL, sp.NCONT = r.NCONT, sp.NBEAM = r.NBEAM, sp.NTRUSS = r.NTRUSS, sp.NSHELL = r.NSHELL;
  sp.NACT = r.NACT, sp.NCL = NCL, sp.ISHAXS = r.ISHAXS, sp.IRENUM = r.IRENUM;
  sp.ELSTS = z_.ELSTS, sp.ELNAC = z_.ACT_FIRST, sp.ELNDAC = z_.ACT_LAST;
  sp.NELWRD = z_.NELWRD, sp.ELREC = z_.ELREC;
  sp.NELSTW = z_.NELSTW, sp.NPTEL = z_.NPTEL, sp.NPTMAX = z_.NPTMAX, sp.ELSTAT = z_.ELSTAT;
  sp.NPROPL = z_.NPROPL, sp.PROPS = z_.PROPS;
  sp.nodes = &nodes_;
  return sp;
}

void RunPrinters::displacements(float time, std::int32_t NCL, const BaseMotion& base) const {
  DPRINT(node_print(NCL, base), vectors(), time, s_.units.U[7]);
}

void RunPrinters::node_histories(std::int32_t NCL, const BaseMotion& base) const {
  DVAPR(node_print(NCL, base), vectors(), s_.units.U[9], s_.run.THND);
}

void RunPrinters::stresses(std::int32_t slot, float time, std::int32_t NCL) const {
  SPRINT(stress_print(NCL), slot, 0, time);
}

void RunPrinters::element_history(std::int32_t IEL, std::int32_t slot, std::int32_t NCL) const {
  Records out;
  element_history(out, IEL, slot, NCL);
  out.write();
}

void RunPrinters::element_history(Records& out, std::int32_t IEL, std::int32_t slot, std::int32_t NCL) const {
  namespace cont = runctl::elrec::cont;
  const StressPrint sp = stress_print(NCL);
  if (IEL < 1 || IEL > sp.NUMEL) return;
  const std::int32_t t = std::abs(sp.ELSTS[static_cast<std::size_t>(IEL - 1)]);
  const std::size_t nelw = static_cast<std::size_t>(sp.NELWRD), nst = static_cast<std::size_t>(std::max(sp.NELSTW, 0));
  // State sets lie one after the other from slot 10, with NELSTW words per element. With NUMEL 100
  // and NELSTW 50, element 3 in slot 11 starts at (100 + 2) x 50 = 5100.
  const std::size_t s0 = (static_cast<std::size_t>(slot - 10) * static_cast<std::size_t>(sp.NUMEL) + static_cast<std::size_t>(IEL - 1)) * nst;
  // An element whose record or state does not fit its array prints nothing.
  if (static_cast<std::size_t>(IEL) * nelw > sp.ELREC.size() || s0 + nst > sp.ELSTAT.size()) return;
  const std::span<const std::int32_t> rec = sp.ELREC.subspan(static_cast<std::size_t>(IEL - 1) * nelw, nelw);
  const std::span<const float> st = sp.ELSTAT.subspan(s0, nst);
  const std::int32_t off = outside_activity(sp, IEL) ? 1 : 0;
  const int unit = s_.units.U[8];
  if (t == 1) {
    const std::int32_t ks = rec[cont::KS - 1], kf = rec[cont::KF - 1];
    RebarTable R{};
    // In other cases R stays zero, and a shell layout prints it as zeros.
    if (ks == 15 && rec[cont::NODE + 3 - 1] != 0) SHELRB_STRS(R, st, sp.NPTEL);
    CSTRSP(out, IEL, ks, kf, unit, st, off, R);
  } else if (t == 2) {
    BSTRSP(out, IEL, unit, st.first(std::min<std::size_t>(27, nst)), off);
  } else if (t == 3) {
    // Word 190 holds the area as float bits in an integer; a numeric conversion would change the
    // value.
    TSTRSP(out, IEL, unit, st.first(std::min<std::size_t>(12, nst)), std::bit_cast<float>(rec[190 - 1]), off);
  }
}

}  // namespace solver::output
