// Plane sand liquefaction model (class 21) of the 2D solver: the point
// driver over the sand library's plane-strain routines.
#include "runtime/fio/fio.h"
#include "solver/core/sand/sand_model.h"
#include "solver/plane/material/plane_material.h"

namespace solver::plane::material {

namespace sand = solver::sand;

void MTPK21_2D(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t /*IFORM*/,
               float* PROPS, std::int32_t N, float PCFAC, float /*PCRAT*/, std::int32_t NSTRES,
               const PlaneMaterialStep& st) {
  constexpr std::int32_t NS = 3;  // xx, yy, xy
  sand::SandWork w{};
  w.ctl = sand::SandControl{st.NLNR, st.CAL_CD, st.CAL_NITER, true};
  // The state dump of the save goes to the debug listing (cycle and element 0).
  w.ctl.NCL = st.NCL, w.ctl.NEL = st.element_number();
  w.ctl.dump = trace_to_listing;
  sand::SA2D_GETMATERIAL(w, PROPS);
  const float deps[6] = {-DEPSIP[0], -DEPSIP[1], -DEPSIP[3], 0.0f, 0.0f, 0.0f};
  float dtan[36] = {};
  std::int32_t itang = 1;
  if (IUPD == 0) {
    sand::SA2D_INITIALIZE(w, PROPS, dtan, SIGIP, NSTRES, NS);
  } else {
    itang = sand::stored_kind(SIGIP[11]);
    sand::PM4SAND_2D(w, itang, deps, dtan, SIGIP, NSTRES, NS);
  }
  sand::plane_tangent_matrix(dtan, PCFAC, DMATIP, N);
  SIGIP[11] = static_cast<float>(itang);
  // The run stops rather than carry a state that is not a number.
  if (!sand::sand_state_finite(SIGIP, DMATIP, N, PLANE_SAND_NSTRES))
    throw MaterialFailure(fio::iwrite("(' Element number ',I5)", st.element_number()) + "\n" +
                          sand::SAND_NONFINITE_MESSAGE);
}

}  // namespace solver::plane::material
