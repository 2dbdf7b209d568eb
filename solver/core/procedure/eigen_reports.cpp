/*
 * Turns the frequencies of an eigen run into Rayleigh damping coefficients and writes the mode
 * lists and the damping report. rayleigh_pair comes first, since mode_reports takes its result and
 * evaluates the damping ratio of each mode from it. The report heading is copied through the mode
 * list's unit, which therefore has to be closed before the list itself is opened.
 */
#include "solver/core/procedure/eigen_reports.h"

#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

// The ratio at frequency w is (AD + BD w^2) / (2 w). With three or more modes the pair gives the
// asked ratio at both w1 and w3: for w1 = 10, w3 = 30 and RDORG = 0.05, BD is 0.0025 and AD is
// 0.75, and both frequencies return 0.05.
RayleighPair rayleigh_pair(std::int32_t NMODE, float w1, float w3, float RDORG, float RDNEW) {
  // The negated test stops a NaN too, before it can spread into the coefficients.
  if (!(w1 > 0.0f))
    runctl::fatal(fio::iwrite("(' THE FIRST FREQUENCY ',E12.5,' IS NOT POSITIVE:',/,' THE RAYLEIGH DAMPING PAIR CANNOT BE FORMED')", w1), false);
  RayleighPair r;
  if (NMODE >= 3) {
    if (!(w3 > 0.0f))
      runctl::fatal(fio::iwrite("(' THE THIRD FREQUENCY ',E12.5,' IS NOT POSITIVE:',/,' THE RAYLEIGH DAMPING PAIR CANNOT BE FORMED')", w3), false);
    r.BD = 2.0f * RDORG / (w1 + w3), r.AD = w1 * w3 * r.BD;
    r.BDNEW = 2.0f * RDNEW / (w1 + w3), r.ADNEW = w1 * w3 * r.BDNEW;
  } else {
    // With one frequency to fit, each term supplies half the ratio at w1, where the curve has its
    // minimum. For w1 = 10 and RDORG = 0.05, AD is 0.5 and BD is 0.005.
    r.AD = w1 * RDORG, r.BD = RDORG / w1;
    r.ADNEW = w1 * RDNEW, r.BDNEW = RDNEW / w1;
  }
  return r;
}

// The unit stays open at the first line for REWRDT; the caller closes it.
void DAMP_TXT(int unit) {
  const char* name = "C:\\GRUV\\KV\\KVDATA\\DAMPING.TIT";
  if (!fio::exists(name)) runctl::fatal(" THE HEADING FILE DAMPING.TIT OF THE FIXED DATA FOLDER\n IS MISSING", false);
  fio::open(unit, name, fio::Status::Old);
}

void REWRDT(std::int32_t N, int IN, int OUT, std::int32_t SKIP) {
  for (std::int32_t i = 0; i < N; ++i) {
    char line[72];
    // The line is read even when it is not copied, so that the input position moves on.
    fio::fread(IN, "(72A1)", fio::Chars{line, 1, 72});
    if (SKIP == 0) fio::fwrite(OUT, "(72A1)", fio::Chars{line, 1, 72});
  }
}

void mode_reports(std::span<const float> W, std::int32_t IEIGM, float RDORG, float RDNEW, const RayleighPair& r) {
  const auto NMODE = static_cast<std::int32_t>(W.size());
  fio::open(DAMPING_UNIT, "..\\DAMPING.DAT", fio::Status::Unknown);
  DAMP_TXT(MODELIST_UNIT);
  REWRDT(58, MODELIST_UNIT, DAMPING_UNIT, 0);
  fio::close(MODELIST_UNIT);
  const bool stage = RDORG == 0.0f && RDNEW > 0.0f;
  const float a = stage ? r.ADNEW : r.AD, b = stage ? r.BDNEW : r.BD;
  fio::open(MODELIST_UNIT, "..\\ModeList.Dat", fio::Status::Unknown);
  fio::open(MODELIST_JOB_UNIT, "ModeList.Dat", fio::Status::Unknown);
  fio::lwrite(MODELIST_JOB_UNIT, NMODE);
  fio::fwrite(MODELIST_UNIT, "(' Natural Frequencies and Periods  Method: MODAL = ',I1,/,' Mode No    Wn (rad/s)      Fn (cps, Hz)    Tn (sec)   ')",
              IEIGM);
  for (std::int32_t k = 1; k <= NMODE; ++k) {
    const float w = W[static_cast<std::size_t>(k - 1)];
    // With the three-mode pair above, w = 20 gives 1.75 / 40 = 0.04375: modes between w1 and w3
    // are damped less than the asked ratio, those outside more.
    const float xi = (a + b * w * w) / (2.0f * w);
    fio::lwrite(DAMPING_UNIT, w, xi);
    const float f = w / 6.2831855f, T = 1.0f / f;
    fio::lwrite(MODELIST_JOB_UNIT, w);
    fio::fwrite(MODELIST_UNIT, "(1X,I6,3(4X,ES12.5))", k, w, f, T);
  }
  fio::lwrite(DAMPING_UNIT, " 0.0    123456. ");
  // The pair of the ratios above; the summary lists both pairs.
  fio::fwrite(DAMPING_UNIT, "('AD =',E11.4)", a);
  fio::fwrite(DAMPING_UNIT, "('BD =',E11.4)", b);
  fio::lwrite(DAMPING_UNIT, " 0.0    987654. ");
  fio::lwrite(DAMPING_UNIT, "*** SUMMARY OF RAYLEIGH DAMPING COEFF. ***");
  fio::lwrite(DAMPING_UNIT, "*** RD     = ", RDORG);
  fio::lwrite(DAMPING_UNIT, "*** AD     = ", r.AD);
  fio::lwrite(DAMPING_UNIT, "*** BD     = ", r.BD);
  fio::lwrite(DAMPING_UNIT, "*** RDNEW  = ", RDNEW);
  fio::lwrite(DAMPING_UNIT, "*** ADNEW  = ", r.ADNEW);
  fio::lwrite(DAMPING_UNIT, "*** BDNEW  = ", r.BDNEW);
  for (int u : {DAMPING_UNIT, MODELIST_UNIT, MODELIST_JOB_UNIT}) fio::close(u);
}

}  // namespace solver::procedure
