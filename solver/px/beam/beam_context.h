// What the PX beam routines share: the current beam's element record and
// state record, the work values of the beam pass and the section routines,
// and the run values and services they read (control data, the step, the
// beam tables, the element's history-channel factors, the temperature
// terms, the body-force factors).
//
// One BeamContext serves the whole run: the beam pass reads a beam's records
// into it, the routines work on it in place, the pass writes the state
// back. Matrices are 9 x 9 doubles by columns (K(i,j) at (i-1) + 9 (j-1)).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>

#include "solver/core/plane_law/curmat.h"
#include "solver/px/runctl/records.h"

namespace solver::px {

using plane_law::CURMAT;

// The beam formulation of the run.
enum class BeamFormulation { layered, elastic, axisymmetric, axisymmetric_elastic };

// NBLT 3: the elastic twin when word 3 of row 1 of both PMB and PMR is -1.0,
// else the layered strip; NBLT 2: the elastic beam; any other value: the
// layered beam. PMB and PMR are the 11 x 50 tables by columns.
BeamFormulation choose_formulation(std::int32_t NBLT, const float* PMB, const float* PMR);

// The history-channel tables (NPTCH(MXMCH), CURVE(3, JMAX, MXMCH)).
struct ChannelTables {
  std::span<const std::int32_t> NPTCH;
  std::span<const float> CURVE;
  std::int32_t JMAX = 0;
};

// The two factors of channel MCH at `step` (the load-step loop's MCHX).
using ChannelFactors = void (*)(std::int32_t MCH, std::int32_t JMAX, std::span<const std::int32_t> NPTCH,
                                std::span<const float> CURVE, std::int32_t step, std::array<float, 2>& FAC);

// The thermal increments of element NELT of depth HT: DTH, DKAP of the
// current step, DTHO, DKAPO of the previous one (TEMPGET).
struct ThermalTerms {
  float DTH = 0, DKAP = 0, DTHO = 0, DKAPO = 0;
};

struct BeamRun {
  BeamFormulation formulation = BeamFormulation::layered;
  // Control data.
  std::int32_t NBTYPE = 0, NBLT = 0, NMAGE = 0, MAXCYCL = 0, IACTIV = 0, NRELIT = 0;
  float DSRNMAX = 0;
  // The load-step loop: step, iteration in the step, IREF 0 when element
  // matrices are formed, KKK 1 when the band is rebuilt (2 reused).
  std::int32_t KSTEP = 0, ITER = 1, IREF = 0, KKK = 1;
  // Tables by columns: PMB, PMR (11 x 50), BARSET (10 x 50), XGB, WGB (5 x 5).
  const float* PMB = nullptr;
  const float* PMR = nullptr;
  const float* BARSET = nullptr;
  const float* XGB = nullptr;
  const float* WGB = nullptr;
  // The current element's channel block (PXCHAN): the element's channel and
  // factors on entry; the formulations set them for the channels of their
  // layers and bars.
  std::int32_t MCH = 0;
  std::array<float, 2> CHFAC{1.0f, 1.0f}, CHFACO{1.0f, 1.0f};
  ChannelFactors MCHX = nullptr;
  // Temperature loads: whether element NELB has one (NTEMP not 0 and
  // ITEMAT(NELB) not 0), and its terms for depth HT. Empty: none.
  std::function<bool(std::int32_t NELB)> thermal;
  std::function<ThermalTerms(std::int32_t NELT, float HT)> TEMPGET;
  // The body-force factors of the element's two depth values (GET_FR_XY).
  std::function<void(float YFX, float YFY, float& GRFX, float& GRFY)> GET_FR_XY;
};

struct BeamContext {
  BeamRun run;
  BEAMRC rc{};
  BEAMST st{};
  // Work values of the beam pass: the displacement increment, the force
  // vector and the stiffness in local axes, the second matrix ROTAT takes
  // when only a vector turns, the first condensed position.
  std::array<double, 9> UEB{}, FEV{};
  std::array<double, 81> SKB{}, SKW{};
  std::int32_t KCOND = 7;
  // Section routines: the equal-layer thicknesses of the three zones
  // (BMPOINT), the link springs of release code 3 (BMSTIF).
  std::array<float, 3> TLAYB{}, SPRB{};
  // The material words of the point being evaluated (PROPD).
  CURMAT PROPD;
  // Whether the current element has a temperature load, and TEMPGET's
  // terms for it (zero without one).
  bool heated = false;
  ThermalTerms temp;
};

// A pivot of 0 (or one whose reciprocal is not finite) in the condensation
// of a beam (STATC, INVER, EXTRC); the beam pass fills in the element.
struct ZeroPivot : std::exception {
  std::int32_t element = 0;
  const char* what() const noexcept override { return "zero pivot in a beam condensation"; }
};
// "(' BEAM ELEMENT ',I6,': ZERO PIVOT IN THE CONDENSATION')".
std::string zero_pivot_message(std::int32_t element);

// 1-based, column-major access to the state arrays and matrices.
namespace beam {
inline float& FSB(BEAMST& s, int v, int f, int st) { return s.FSB[(v - 1) + 5 * (f - 1) + 250 * (st - 1)]; }
inline float& FEB(BEAMST& s, int v, int f, int st) { return s.FEB[(v - 1) + 3 * (f - 1) + 150 * (st - 1)]; }
inline float& RSB(BEAMST& s, int v, int f, int st) { return s.RSB[(v - 1) + 5 * (f - 1) + 250 * (st - 1)]; }
inline float& REB(BEAMST& s, int v, int f, int st) { return s.REB[(v - 1) + 3 * (f - 1) + 150 * (st - 1)]; }
inline float& SFB(BEAMST& s, int v, int st) { return s.SFB[(v - 1) + 5 * (st - 1)]; }
// A wall fibre's state after its law: status (1-based) in FSB(1), the axial,
// shear and second normal stresses sig[0], sig[2], sig[1] in FSB(2..4), the
// law's value in FSB(5).
inline void store_fibre_stress(BEAMST& s, int f, int st, std::int32_t status, const double* sig, double sval) {
  FSB(s, 2, f, st) = static_cast<float>(sig[0]);
  FSB(s, 3, f, st) = static_cast<float>(sig[2]);
  FSB(s, 4, f, st) = static_cast<float>(sig[1]);
  FSB(s, 5, f, st) = static_cast<float>(sval);
  FSB(s, 1, f, st) = static_cast<float>(status - 1);
}
inline float& CRB(BEAMST& s, int i, int j) { return s.CRB[(i - 1) + 5 * (j - 1)]; }
inline double& K9(double* K, int i, int j) { return K[(i - 1) + 9 * (j - 1)]; }
inline double K9(const double* K, int i, int j) { return K[(i - 1) + 9 * (j - 1)]; }
// Word w of row m of an R-word table by columns.
template <int R>
inline float row(const float* t, int w, int m) {
  return t[(w - 1) + R * static_cast<std::size_t>(m - 1)];
}
inline float PMB(const BeamRun& r, int w, int m) { return row<11>(r.PMB, w, m); }
inline float PMR(const BeamRun& r, int w, int m) { return row<11>(r.PMR, w, m); }
inline float BARSET(const BeamRun& r, int w, int m) { return row<10>(r.BARSET, w, m); }
inline float XGB(const BeamRun& r, int i, int n) { return row<5>(r.XGB, i, n); }
inline float WGB(const BeamRun& r, int i, int n) { return row<5>(r.WGB, i, n); }
}  // namespace beam

}  // namespace solver::px
