#include "solver/core/output/run_print.h"

namespace solver::output {

RunPrinters::RunPrinters(const runctl::Gruv3D& s, const runctl::SolveSlices& z)
    : s_(s), z_(z), nodes_(s.run.IRENUM == 1 ? std::span<const std::int32_t>(z.NODE_LIST) : std::span<const std::int32_t>()) {}

NodePrint RunPrinters::node_print(std::int32_t NCL, const BaseMotion& base) const {
  NodePrint np;
  const runctl::RUNCTL& r = s_.run;
  np.NUMNP = r.NUMNP, np.NUMNPU = r.NUMNPU;
  np.IRENUM = r.IRENUM, np.NRAMP = s_.load.NRAMP, np.IGRAV = s_.load.IGRAV, np.NCL = NCL;
  np.IPRNT = r.IPRNT, np.NDISB = r.NDISB, np.IOPTDB = r.IOPTDB;
  np.NODCOD = z_.NODCOD;
  np.NODE_LIST = z_.NODE_LIST;
  np.base = base;
  np.embedded = embedded.node.empty() ? nullptr : &embedded;
  return np;
}

MotionVectors RunPrinters::vectors() const {
  return {z_.VEC[2], z_.VEC[3], z_.VEC[4], z_.DVEC[2], z_.DVEC[3], z_.DVEC[4]};
}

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

}  // namespace solver::output
