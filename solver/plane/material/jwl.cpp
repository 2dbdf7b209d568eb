// JWL explosive (class 7) of the 2D solver: the pressure of the element's
// volume, before and after its burn time, or from a load history.
#include <algorithm>
#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/material/elastic.h"
#include "solver/core/material/props.h"
#include "solver/plane/material/plane_material.h"

namespace solver::plane::material {

using props::word;

namespace {

// Sets a purely hydrostatic stress from the element's volume, the time and the burn state, or from
// a load curve. MTPK7 fetches the new volume through the step's service, picks one of three
// pressure laws and stores the volume for the next call; unusable input leaves through jwl_failure
// as an exception.
[[noreturn]] void jwl_failure(const PlaneMaterialStep& st, const char* what) {
  throw MaterialFailure(fio::iwrite("(' Element number ',I5)", st.element_number()) + "\n" + what);
}

}  // namespace

void MTPK7(float* SIGIP, const float* /*DEPSIP*/, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
           std::int32_t /*ISTYP*/, const float* PROPS, std::int32_t N, float PCFAC, float /*PCRAT*/,
           std::int32_t /*NSTRES*/, const PlaneMaterialStep& st) {
  const float p0 = -(SIGIP[0] + SIGIP[1] + SIGIP[2]) / 3.0f;
  // The volume words as they stand before this call's ELVOL: the volume of
  // the previous call, the initial volume and the mass.
  const float vprev = SIGIP[11], vinit = SIGIP[12], mass = SIGIP[13];
  if (st.element_volume == nullptr) jwl_failure(st, " JWL model: the element volume service is not set");
  float VOL = 0.0f, VS = 0.0f;
  st.element_volume(st.volume_data, SIGIP, PROPS, IUPD, VOL, VS);
  const float D = word(PROPS, props::jwl::D), factor = word(PROPS, props::jwl::FACTOR);
  float p, Kt, Gt;
  // With both words 0, BURNL is a load curve number; otherwise it is a burn length.
  if (D == 0.0f && factor == 0.0f) {
    p = st.load_factor(static_cast<std::int32_t>(word(PROPS, props::jwl::BURNL)), st.TNEW);
    Kt = PCFAC * word(PROPS, props::K);
    Gt = PCFAC * word(PROPS, props::G);
  } else {
    // The negated comparison also rejects a NaN volume.
    if (vprev == 0.0f || vinit == 0.0f || mass == 0.0f || !(VOL > 0.0f))
      jwl_failure(st, " JWL model: element volume or mass is not set");
    Kt = PCFAC * (mass / VOL) * D * D;
    Gt = 1.0e-6f * Kt;
    if (st.TNEW < st.TBJWL) {
      // Shrinking raises the pressure: p0 = 2, Kt = 100, vprev = 1 and VOL = 0.99 give p = 3.
      p = p0 + Kt * (vprev - VOL) / vprev;
    } else {
      const float V = VOL / vinit;
      const float L = word(PROPS, props::jwl::BURNL) != 0.0f ? word(PROPS, props::jwl::BURNL) : st.BURNL;
      if (factor * L == 0.0f) jwl_failure(st, " JWL model: burn length or burn-length factor is zero");
      // The burn fraction grows linearly from 0 at TBJWL: with D = 2, factor = 2.5 and L = 4 it is
      // 0.4 after 2 time units and reaches 1 after 5.
      const float F = (st.TNEW - st.TBJWL) * D / (factor * L);
      const float A = word(PROPS, props::jwl::A), B = word(PROPS, props::jwl::B);
      const float R1 = word(PROPS, props::jwl::R1), R2 = word(PROPS, props::jwl::R2);
      const float w = word(PROPS, props::jwl::OMEGA), E0 = word(PROPS, props::jwl::E0);
      const float e1 = std::exp(-R1 * V), e2 = std::exp(-R2 * V);
      const float vw = std::pow(V, w);
      // The last bracket is the energy left at V, so no energy is stored between calls; at V = 1
      // it reduces to E0.
      const float pjwl = A * (1.0f - w / (R1 * V)) * e1 + B * (1.0f - w / (R2 * V)) * e2 +
                         (w / V) * (E0 / vw + (A / R1) * (e1 - std::exp(-R1) / vw) + (B / R2) * (e2 - std::exp(-R2) / vw));
      p = std::min(1.0f, F) * pjwl / (1.0e-11f * st.PATM);
    }
  }
  // Pressure is positive in compression, stress in tension; the next call recovers p from these
  // words as p0.
  SIGIP[0] = SIGIP[1] = SIGIP[2] = -p;
  SIGIP[3] = SIGIP[4] = SIGIP[5] = 0.0f;
  SIGIP[11] = VOL;
  if (IFORM != 0) solver::material::ELAST(Kt, Gt, DMATIP, N);
}

}  // namespace solver::plane::material
