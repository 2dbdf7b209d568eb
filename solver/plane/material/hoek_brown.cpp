// Plane generalised Hoek-Brown model (class 3): the driver with the
// pressure-dependent bulk modulus and the stress update on the plane
// components through the 3D model's routines.
#include <cmath>

#include "solver/core/material/hoek_brown.h"
#include "solver/core/material/props.h"
#include "solver/plane/material/plane_material.h"

namespace solver::plane::material {

namespace core = solver::material;
using props::word;
namespace hbw = props::hoek_brown;

// GHB2D: the 3D update on (sigma_x, sigma_y, sigma_z, tau_xy, 0, 0), which
// with the two other shears 0 is the plane rule; the matrix comes back in
// the solver's order xx, yy, zz, xy.
void GHB2D(std::int32_t& IYIELD, const float* DEPS, float* SIG, float* D, core::HBPAR& hb) {
  float sig6[6] = {SIG[0], SIG[1], SIG[2], SIG[3], 0.0f, 0.0f};
  const float deps6[6] = {DEPS[0], DEPS[1], DEPS[2], DEPS[3], 0.0f, 0.0f};
  float D6[36];
  core::GHB3D(IYIELD, deps6, sig6, D6, hb);
  for (int i = 0; i < 4; ++i) SIG[i] = sig6[i];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) D[i + 4 * j] = D6[i + 6 * j];
}

void MTPK3(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t /*IFORM*/,
           std::int32_t ISTYP, const float* PROPS, float PCFAC, float PCRAT, std::int32_t /*NSTRES*/,
           const PlaneMaterialStep& st) {
  if (IUPD == 0) SIGIP[8] = 1.0e20f;
  const float KC = word(PROPS, props::K), G = word(PROPS, props::G);
  const std::int32_t itab = static_cast<std::int32_t>(word(PROPS, hbw::ITAB));
  const std::int32_t ipois = static_cast<std::int32_t>(word(PROPS, hbw::IPOIS));
  std::int32_t nbp1 = 0, nbp2 = 0;
  const float *tab1 = nullptr, *tab2 = nullptr;
  if (itab != 0) {
    nbp1 = static_cast<std::int32_t>(word(PROPS, hbw::NBP1));
    tab1 = props::words_from(PROPS, hbw::TABLE1);
    nbp2 = static_cast<std::int32_t>(word(PROPS, hbw::TABLE1 + 2 * nbp1));
    tab2 = props::words_from(PROPS, hbw::TABLE1 + 1 + 2 * nbp1);
  }
  float E = 0.0f, nu = 0.0f;
  core::EANDV(SIGIP, DEPSIP, IUPD, itab, ipois, tab1, nbp1, tab2, nbp2, KC, G, E, nu);
  E *= PCFAC;
  if (st.RKO > 0.0f && st.IKOFLG == 1) nu = st.RKO / (1.0f + st.RKO);
  if (IUPD == 0) {
    SIGIP[11] = 1.0f;
    SIGIP[12] = 0.0f;
  }
  core::HBPAR hb = core::hoek_brown_parameters(PROPS, E, nu);
  float sig[4] = {SIGIP[0], SIGIP[1], SIGIP[2], SIGIP[3]}, D[16];
  std::int32_t iyield = 1;  // recomputed from the stress on entry
  GHB2D(iyield, DEPSIP, sig, D, hb);
  for (int i = 0; i < 16; ++i) DMATIP[i] = PCRAT * D[i];
  for (int i = 0; i < 4; ++i) SIGIP[i] = sig[i];
  SIGIP[11] = static_cast<float>(iyield);
  SIGIP[8] = std::fmin(SIGIP[8], (sig[0] + sig[1] + sig[2]) / 3.0f);
  // The cut-off acts at every call, whatever IFORM says.
  if (static_cast<std::int32_t>(word(PROPS, props::ITCUT)) != 0)
    CUTEN(DMATIP, SIGIP, ISTYP, word(PROPS, props::TCUT2), word(PROPS, props::TCUT3), word(PROPS, props::TENSTR),
          SIGIP[12], st);
}

}  // namespace solver::plane::material
