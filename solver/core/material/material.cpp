// The material entry: property-curve factors, dispatch through the class
// table, the K0 rule and the stop for a class without a routine.
#include "solver/core/material/material.h"

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/fatal.h"

namespace solver::material {

using props::word;

float MaterialStep::load_factor(std::int32_t lh, float t) const {
  if (history == nullptr) throw MaterialFailure(" Load history service is not set for the material entry");
  return history(history_data, lh, t);
}

void end_run(const MaterialFailure& f) { runctl::fatal(f.what(), false); }

int material_class(const float* PROPS) {
  const float w = word(PROPS, props::MODEL_CLASS);
  // Truncation toward zero; values that no int holds are no class.
  if (!(std::fabs(w) < 2.0e9f)) return 0;
  return static_cast<int>(w);
}

bool writes_set_at_setup(const float* PROPS) {
  const int cls = material_class(PROPS);
  return cls == 4 || cls == 21;
}

bool material_class_built(int cls) { return model_driver(cls) != nullptr; }

bool elastic_moduli_valid(const float* PROPS) { return word(PROPS, props::K) > 0.0f && word(PROPS, props::G) > 0.0f; }

std::string not_available_message(std::int32_t nel, int cls) {
  return fio::iwrite("(' Element number ',I5)", nel) + "\n" +
         fio::iwrite("(' Material model ',I5,' is not available')", static_cast<std::int32_t>(cls));
}

CurveFactors curve_factors(int cls, const float* PROPS, const MaterialStep& st) {
  CurveFactors f;
  if (st.IPCRV < 1) return f;
  // Classes 4 to 7, and joints with a curve at every iteration (PROPS(31)),
  // take the curve at the end of the cycle; so does every class after the
  // first iteration.
  const bool at_end = (cls >= 4 && cls <= 7) || (cls == 11 && word(PROPS, props::joint::NM) != 0.0f) || st.ITER != 1;
  if (at_end) {
    f.PCFAC = st.load_factor(st.IPCRV, st.TNEW);
    return f;
  }
  const float f1 = st.load_factor(st.IPCRV, st.TOLD);
  const float f2 = st.load_factor(st.IPCRV, st.TNEW);
  f.PCFAC = f1;
  f.PCRAT = f1 == 0.0f ? 0.0f : f2 / f1;
  return f;
}

void SKMODL(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
            const float* PROPS, std::int32_t N, float* WRKIP, std::int32_t NSTRES, const MaterialStep& st) {
  const int cls = material_class(PROPS);
  const ModelDriver driver = model_driver(cls);
  // Failures throw (the entry runs on the element loop's worker threads);
  // the element pass's caller ends the run with the message.
  if (driver == nullptr) throw MaterialFailure(not_available_message(st.element_number(), cls));
  const CurveFactors cf = curve_factors(cls, PROPS, st);
  driver(PointCall{SIGIP, DEPSIP, DMATIP, IUPD, IFORM, PROPS, N, WRKIP, NSTRES, cf.PCFAC, cf.PCRAT}, st);
  // K0 rule of the initial ramp cycles: horizontal stresses follow the
  // vertical (y) one, shears vanish.
  if (st.RKO > 0.0f && st.IKOFLG == 0) {
    SIGIP[0] = st.RKO * SIGIP[1];
    SIGIP[2] = st.RKO * SIGIP[1];
    SIGIP[3] = SIGIP[4] = SIGIP[5] = 0.0f;
  }
}

}  // namespace solver::material
