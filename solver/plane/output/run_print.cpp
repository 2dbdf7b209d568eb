/*
 * Collects the scalars, slices and pointers of one run into the argument structs of the plane
 * printers and passes them on. Each struct is rebuilt at every call, so a print takes the run's
 * values of that moment. The run's blocks and slices are held by reference and have to outlive the
 * object. The element history path works differently: it cuts one element's words straight out of
 * the flat record and state arrays.
 */
#include "solver/plane/output/run_print.h"

#include <algorithm>
#include <cstdlib>

#include "solver/plane/input/reader.h"
#include "solver/plane/runctl/element_record.h"

namespace solver::plane {

RunPrinters::RunPrinters(const Gruv2D& s, const SolveSlices& z) : s_(s), z_(z) {}

NodePrint RunPrinters::node_print(std::int32_t NCL, const BaseMotion& base) const {
  NodePrint np;
  const RUNCTL& r = s_.run;
  np.NUMNP = r.NUMNP, np.NUMNPU = r.NUMNP0;
  np.IRENUM = r.IJNTE, np.NRAMP = s_.load.NRAMP, np.IGRAV = s_.load.IRESET, np.NCL = NCL;
  np.IPRNT = r.IPRSW, np.NDISB = s_.load.IELHPS, np.IOPTDB = r.IOPTDB;
  output::node_slices(np, z_, base, embedded);
  return np;
}

MotionVectors RunPrinters::vectors() const { return output::motion_vectors(z_); }

StressPrint RunPrinters::stress_print(std::int32_t NCL) const {
  StressPrint sp;
  const RUNCTL& r = s_.run;
  sp.NUMEL = z_.NUMEL, sp.NCONT = r.NCONT, sp.NBEAM = r.NBEAM, sp.NTRUSS = r.NTRUSS, sp.NACT = r.NACT, sp.NCL = NCL;
  sp.NINTP = z_.NINTP, sp.NSTRES = z_.NSTRES;
  sp.IELTP = z_.IELTP, sp.NAC = z_.NAC, sp.NDAC = z_.NDAC;
  sp.X = z_.X, sp.Y = z_.Y;
  sp.NELWRD = z_.NELWRD, sp.ELREC = z_.ELREC;
  sp.NELSTW = z_.NELSTW, sp.ELSTAT = z_.ELSTAT;
  sp.NPROPL = z_.NPROPL, sp.PROPS = z_.PROPS;
  const BEAMDAT& b = s_.beam;
  sp.NBLT = b.NBLT, sp.IBINT = b.IBINT, sp.NBS1 = b.NBS1, sp.NBS2 = b.NBS2;
  // Pointers into the run's beam block: the struct may not be used after that block is gone.
  sp.BARS = &b.BARS, sp.BXI = &b.BXI;
  return sp;
}

void RunPrinters::displacements(float time, std::int32_t NCL, const BaseMotion& base) const {
  DPRINT(node_print(NCL, base), vectors(), time, DISPLT);
}

void RunPrinters::node_histories(std::int32_t NCL, const BaseMotion& base) const {
  DVAPR(node_print(NCL, base), vectors(), THDIS, s_.load.THND);
}

void RunPrinters::stresses(int state_unit, float time, std::int32_t NCL) const {
  SPRINT(stress_print(NCL), input::ELEMENT_UNIT, state_unit, 0, time);
}

void RunPrinters::element_history(std::int32_t IEL, int state_unit, std::int32_t dead) const {
  if (IEL < 1 || IEL > z_.NUMEL) return;
  const std::size_t e = static_cast<std::size_t>(IEL - 1);
  const std::size_t nelw = static_cast<std::size_t>(z_.NELWRD), nst = static_cast<std::size_t>(std::max(z_.NELSTW, 0));
  // ELSTAT is the half of unit 10 followed by the half of unit 11. With NUMEL 5 and NELSTW 270,
  // element 2 on unit 11 starts at (1 * 5 + 1) * 270 = 1620.
  const std::size_t s0 = (static_cast<std::size_t>(state_unit - 10) * static_cast<std::size_t>(z_.NUMEL) + e) * nst;
  if ((e + 1) * nelw > z_.ELREC.size() || s0 + nst > z_.ELSTAT.size()) return;
  const std::span<const std::int32_t> rec = std::span<const std::int32_t>(z_.ELREC).subspan(e * nelw, nelw);
  const std::span<const float> st = std::span<const float>(z_.ELSTAT).subspan(s0, nst);
  // The sign is dropped, so a negative type code still gets its record; type 2 matches neither
  // branch and writes nothing.
  const std::int32_t t = std::abs(z_.IELTP[e]);
  if (t == 1) {
    CSTRSP(IEL, rec[elrec::cont::KS - 1], rec[elrec::cont::KF - 1], THSTR, st, dead);
  } else if (t == 3) {
    output::TSTRSP(IEL, THSTR, st.first(std::min<std::size_t>(10, nst)), elrec::real_word(rec.data(), elrec::truss::A),
                   dead);
  }
}

}  // namespace solver::plane
