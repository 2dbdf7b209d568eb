/*
 * Screens a beam record before the beam routines run on it. The tests run in an order that makes
 * the later ones possible: first the layer counts, then the row numbers those counts call for, and
 * only then the words read from those rows. The first failure ends the check and returns the
 * number of the read to blame with a message joined by the small text helpers. From the same
 * counts and row numbers, a second function lists the material rows that may name a history
 * channel.
 */
#include "solver/px/beam/record_check.h"

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/px/beam/beam_context.h"
#include "solver/px/runctl/props.h"

namespace solver::px {

namespace {

// The pieces one after the other (numbers in I format without blanks).
std::string piece(const std::string& s) { return s; }
std::string piece(const char* s) { return s; }
std::string piece(long long v) { return std::to_string(v); }
template <class... A>
std::string text(const A&... a) {
  std::string s;
  (s.append(piece(a)), ...);
  return s;
}

std::string outside(const std::string& name, long long v, long long lo, long long hi) {
  return text(name, " = ", v, " IS OUTSIDE ", lo, " TO ", hi);
}
std::string zone(const char* name, int z) { return text(name, "(", static_cast<long long>(z), ")"); }

bool planar_bars(std::int32_t NBLT) { return NBLT != 2 && NBLT != 3; }

}  // namespace

BeamRefusal check_beam_record(const BEAMRC& b, const BeamLimits& lim) {
  using beam::row;
  if (b.NSTB < 2 || b.NSTB > 5) return {1, outside("NSTB", b.NSTB, 2, 5)};
  // Written as a negated comparison so that a NaN length is refused along with zero and negative
  // ones.
  if (!(b.BLEN > 0.0f)) return {1, "THE BEAM HAS NO LENGTH (NODES I AND J COINCIDE)"};
  const std::int32_t NL = b.NLAYB[0] + b.NLAYB[1] + b.NLAYB[2];
  // 24 layers need 2 x 24 + 2 = 50 fibres and just fit; 25 need 52 and are refused.
  if (2 * NL + 2 > 50)
    return {2, text(static_cast<long long>(NL), " LAYERS NEED ", 2LL * NL + 2, " FIBRES, MORE THAN THE 50 OF A STATION")};
  for (int z = 1; z <= 3; ++z) {
    const std::int32_t n = b.NLAYB[z - 1];
    if (n < 1) continue;
    // BMPOINT takes column n - 1 of the rule tables, so a single point would ask for column 0;
    // equal layers (KLAYB not 0) have no such limit.
    if (b.KLAYB == 0 && n > 5)
      return {2, text(zone("NLAYB", z), " = ", static_cast<long long>(n), ": KLAYB 0 HAS RULES OF 2 TO 5 POINTS A ZONE")};
    if (b.KLAYB == 0 && n == 1)
      return {2, text(zone("NLAYB", z), " = 1: KLAYB 0 HAS RULES OF 2 TO 5 POINTS A ZONE")};
    // The row number indexes PMB further down, so it has to be in range before the cracking test
    // reads that row.
    if (b.MSECB[z - 1] < 1 || b.MSECB[z - 1] > lim.NBODY)
      return {2, text(outside(zone("MSECB", z), b.MSECB[z - 1], 1, lim.NBODY), " (NBODY)")};
  }
  // With NBLT 3 a negative count brings in the bars as well; a planar beam needs a positive one.
  const bool bars = lim.NBLT == 3 ? b.NLAYB[3] != 0 : planar_bars(lim.NBLT) && b.NLAYB[3] > 0;
  if (planar_bars(lim.NBLT) && b.NLAYB[3] > 5)
    return {2, text("NLAYB(4) = ", static_cast<long long>(b.NLAYB[3]), ": A PLANAR BEAM TAKES AT MOST 5 BARS")};
  if (bars) {
    if (b.MSECB[3] < 1 || b.MSECB[3] > lim.NRBAR)
      return {2, text(outside("MSECB(4)", b.MSECB[3], 1, lim.NRBAR), " (NRBAR)")};
    if (b.NBSETB < 1 || b.NBSETB > lim.NBARSET)
      return {1, text(outside("NBSETB", b.NBSETB, 1, lim.NBARSET), " (NBARSET)")};
    if (lim.NBLT == 3) {
      // Words 9 and 10 (the meridional-bar switch, the hoop-bar station
      // count) are REALs the formulation converts to integers.
      for (int w : {props::barset::MERIDIONAL, props::barset::NHOOP}) {
        const float v = row<10>(lim.BARSET, w, b.NBSETB);
        // The bound is the largest float below 2^31, and the negated comparison also refuses NaN,
        // so the conversion of NHOOP below is defined.
        if (!(std::fabs(v) < 2147483520.0f))
          return {1, text("BAR SET ", static_cast<long long>(b.NBSETB), ": WORD ", static_cast<long long>(w), " = ",
                          fio::iwrite("(ES12.5)", v), " IS OUTSIDE THE INTEGER RANGE")};
      }
      // The conversion truncates: 6.9 counts as 6 and passes.
      const auto nh = static_cast<long long>(row<10>(lim.BARSET, props::barset::NHOOP, b.NBSETB));
      if (nh > 6)
        return {1, text("BAR SET ", static_cast<long long>(b.NBSETB), " HAS ", nh, " HOOP-BAR STATIONS, MORE THAN 6")};
    }
  }
  // With no shear area, freedoms 8 and 9 of BMSTIF keep only EI/L times (1, -1; -1, 1), which is
  // singular and cannot be condensed.
  if (b.K9DOF != 0 && b.SHFB == 0.0f)
    return {4, text("K9DOF = ", static_cast<long long>(b.K9DOF), " WITH SHFB = 0 GIVES NO INTERNAL SHEAR STIFFNESS")};
  // The words the section laws divide by: the slope M of the cracking law
  // (its friction angle asin(3M / (M + 6)) must lie inside +-90 degrees) and
  // the yield stress and Poisson's ratio of bars that yield.
  const bool nonlinear = lim.NMAGE == 1 || lim.NMAGE == 3;
  if (lim.NBLT != 2 && lim.NBLT != 3 && lim.NMAGE != 0)
    for (int z = 1; z <= 3; ++z) {
      if (b.NLAYB[z - 1] < 1) continue;
      const std::int32_t m = b.MSECB[z - 1];
      // The same three conditions by which MODLB chooses NDMATB; keep the two in step.
      const bool cracking = row<11>(lim.PMB, props::LAW, m) == 1.0f && row<11>(lim.PMB, props::STN, m) == 0.0f &&
                            row<11>(lim.PMB, props::STS, m) == 0.0f;
      const double M = row<11>(lim.PMB, props::B, m);
      // Passes slopes strictly between -1.5 and 3: M = 3 gives 9/9 = 1 and M = -1.5 gives -4.5/4.5
      // = -1, both refused.
      if (cracking && !(std::fabs(3.0 * M / (M + 6.0)) < 1.0))
        return {2, text("PMB ROW ", static_cast<long long>(m), ": THE CRACKING LAW'S SLOPE M (WORD 5) GIVES\n",
                        " NO FRICTION ANGLE BELOW 90 DEGREES")};
    }
  const bool vmise_bars = bars && (lim.NBLT == 3 || !(b.BARPB == -1.0f && lim.NBTYPE == 2));
  if (vmise_bars && nonlinear && row<11>(lim.PMR, props::LAW, b.MSECB[3]) != -1.0f) {
    const std::int32_t m = b.MSECB[3];
    if (row<11>(lim.PMR, props::SY, m) == 0.0f)
      return {2, text("PMR ROW ", static_cast<long long>(m), ": A YIELDING BAR'S YIELD STRESS (WORD 6) IS 0")};
    if (row<11>(lim.PMR, props::NU, m) == 0.5f)
      return {2, text("PMR ROW ", static_cast<long long>(m), ": A YIELDING BAR'S POISSON'S RATIO (WORD 2) IS 0.5")};
  }
  return {};
}

// Zones that share a material row give that row once each; repeats are not removed.
std::vector<ChannelRow> channel_rows(const BEAMRC& b, std::int32_t NBLT) {
  std::vector<ChannelRow> rows;
  if (NBLT == 0 || NBLT == 3) return rows;
  for (int z = 1; z <= 3; ++z)
    if (b.NLAYB[z - 1] > 0) rows.push_back({false, b.MSECB[z - 1]});
  if (NBLT != 2 && b.NLAYB[3] > 0) rows.push_back({true, b.MSECB[3]});
  return rows;
}

}  // namespace solver::px
