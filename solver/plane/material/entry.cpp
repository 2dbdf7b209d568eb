// The 2D material entry: class table, property-curve factors, the K0 rule
// and the stop for a class without a driver.
#include <array>

#include "runtime/fio/fio.h"
#include "solver/core/material/material.h"
#include "solver/core/runctl/fatal.h"
#include "solver/plane/material/plane_material.h"
#include "solver/plane/material/plane_user_models.h"

namespace solver::plane::material {

namespace core = solver::material;

namespace {

[[noreturn]] void not_available(const PlaneMaterialStep& st, int cls) {
  throw MaterialFailure(core::not_available_message(st.element_number(), cls));
}

void class1(const PointCall& c, std::int32_t istyp, const PlaneMaterialStep& st) {
  MTPK1(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, istyp, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
// The engineering model's cut-off takes the cofactor directions in 2D.
void class2(const PointCall& c, std::int32_t, const PlaneMaterialStep& st) {
  if (st.IPSDIR == 3) {
    core::model_driver(2)(c, st);
    return;
  }
  MaterialStep s = st;
  s.IPSDIR = 3;
  core::model_driver(2)(c, s);
}
void class3(const PointCall& c, std::int32_t istyp, const PlaneMaterialStep& st) {
  MTPK3(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, istyp, c.PROPS, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
// Cam-clay (4), the advanced models (5, 6) and Duncan-Chang (12) are the 3D
// solver's drivers as they are.
template <int CLS>
void shared(const PointCall& c, std::int32_t, const PlaneMaterialStep& st) {
  core::model_driver(CLS)(c, st);
}
void class7(const PointCall& c, std::int32_t istyp, const PlaneMaterialStep& st) {
  MTPK7(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, istyp, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
// The joint law of the joint and thin-layer routines, which set it with
// their work block (solver/plane/continuum/joint_law.h).
void class11(const PointCall& c, std::int32_t istyp, const PlaneMaterialStep& st) {
  if (st.joint_law == nullptr) not_available(st, 11);
  st.joint_law(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, istyp, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
// The first initialised point of a sand set writes words 34, 43, 47 and 54
// of the set's column, which the solver keeps in its writable table.
void class21(const PointCall& c, std::int32_t, const PlaneMaterialStep& st) {
  MTPK21_2D(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, const_cast<float*>(c.PROPS), c.N, c.PCFAC, c.PCRAT,
            c.NSTRES, st);
}

constexpr std::array<PlaneDriver, core::MAX_MODEL_CLASS + 1> make_table() {
  std::array<PlaneDriver, core::MAX_MODEL_CLASS + 1> t{};
  t[1] = class1;       // linear elastic
  t[2] = class2;       // engineering model
  t[3] = class3;       // plane generalised Hoek-Brown
  t[4] = shared<4>;    // modified Cam-clay
  t[5] = shared<5>;    // advanced single-hardening
  t[6] = shared<6>;    // advanced elasto-plastic
  t[7] = class7;       // JWL
  t[11] = class11;     // joint law of the joint elements
  t[12] = shared<12>;  // Duncan-Chang hyperbolic
  t[14] = MTPK14;      // user plug-ins, 24 arguments
  t[15] = MTPK15;
  t[16] = MTPK16;
  t[17] = MTPK17;
  t[18] = MTPK18;
  t[21] = class21;     // plane sand liquefaction model
  return t;
}

constexpr std::array<PlaneDriver, core::MAX_MODEL_CLASS + 1> TABLE = make_table();

}  // namespace

void trace_to_listing(const void*, std::string_view record) {
  if (fio::is_open(runctl::TRACE_UNIT)) fio::write_record(runctl::TRACE_UNIT, record);
}

PlaneDriver plane_model_driver(int cls) {
  if (cls < 1 || cls > core::MAX_MODEL_CLASS) return nullptr;
  return TABLE[static_cast<std::size_t>(cls)];
}

bool plane_class_built(int cls) { return plane_model_driver(cls) != nullptr; }

void SKMODL(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
            std::int32_t ISTYP, const float* PROPS, std::int32_t N, float* WRKIP, std::int32_t NSTRES,
            const PlaneMaterialStep& st) {
  const int cls = core::material_class(PROPS);
  const PlaneDriver driver = plane_model_driver(cls);
  if (driver == nullptr) not_available(st, cls);
  const core::CurveFactors cf = core::curve_factors(cls, PROPS, st);
  driver(PointCall{SIGIP, DEPSIP, DMATIP, IUPD, IFORM, PROPS, N, WRKIP, NSTRES, cf.PCFAC, cf.PCRAT}, ISTYP, st);
  // K0 rule of the initial ramp cycles: the in-plane and out-of-plane normal
  // stresses follow the vertical one, tau_xy vanishes.
  if (st.RKO > 0.0f && st.IKOFLG == 0) {
    SIGIP[0] = st.RKO * SIGIP[1];
    SIGIP[2] = st.RKO * SIGIP[1];
    SIGIP[3] = 0.0f;
  }
}

}  // namespace solver::plane::material
