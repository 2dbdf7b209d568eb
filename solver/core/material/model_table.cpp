// The class table of the material entry: one driver adaptor per class.
// A class whose model is not built has no entry; SKMODL stops on it and the
// material reader refuses its sets. To add a model, give its class a line.
#include <array>

#include "solver/core/advanced/cap_model.h"
#include "solver/core/advanced/single_hardening.h"
#include "solver/core/material/cam_clay.h"
#include "solver/core/material/duncan_chang.h"
#include "solver/core/material/elastic.h"
#include "solver/core/material/engineering_model.h"
#include "solver/core/material/hoek_brown.h"
#include "solver/core/material/joint_law.h"
#include "solver/core/material/material.h"
#include "solver/core/material/props.h"
#include "solver/core/material/set_checks.h"
#include "solver/core/material/user_models.h"
#include "solver/core/sand/sand_model.h"

namespace solver::material {

namespace {

void class1(const PointCall& c, const MaterialStep& st) {
  MTPK1(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
void class5(const PointCall& c, const MaterialStep&) {
  advanced::MTPK5(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES);
}
void class6(const PointCall& c, const MaterialStep&) {
  advanced::MTPK6(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES);
}
void class2(const PointCall& c, const MaterialStep& st) {
  MTPK2(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
void class3(const PointCall& c, const MaterialStep& st) {
  MTPK3(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, c.PROPS, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
// The Cam-clay driver writes its floor and shear ratio into the set's column
// at initialisation; the solver's PROPS table is writable storage.
void class4(const PointCall& c, const MaterialStep& st) {
  MTPK4(c.SIGIP, c.DEPSIP, c.DMATIP, c.WRKIP, c.IUPD, c.IFORM, const_cast<float*>(c.PROPS), c.N, c.PCFAC, c.PCRAT,
        c.NSTRES, st);
}
void class11(const PointCall& c, const MaterialStep&) {
  MTPK11(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES);
}
void class12(const PointCall& c, const MaterialStep& st) {
  MTPK12(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
void class7(const PointCall& c, const MaterialStep& st) {
  MTPK7(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
// The sand model's form follows the sign of PROPS word 62 (the signed
// atmospheric pressure of the card). Its first initialised point writes
// words 34, 43, 47 and 54 of the set's column, which the solver keeps in its
// writable property table.
void class21(const PointCall& c, const MaterialStep& st) {
  float* props = const_cast<float*>(c.PROPS);
  const sand::SandControl ctl{st.NLNR, st.CAL_CD, st.CAL_NITER};
  if (props::word(c.PROPS, props::sand::PA_SIGNED) >= 0.0f)
    sand::MTPK21_2D(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, props, c.N, c.PCFAC, c.PCRAT, c.NSTRES, ctl);
  else
    sand::MTPK21(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, props, c.N, c.PCFAC, c.PCRAT, c.NSTRES, ctl);
}

constexpr std::array<ModelDriver, MAX_MODEL_CLASS + 1> make_table() {
  std::array<ModelDriver, MAX_MODEL_CLASS + 1> t{};
  t[1] = class1;   // linear elastic
  t[2] = class2;   // engineering model
  t[3] = class3;   // generalised Hoek-Brown
  t[4] = class4;   // modified Cam-clay
  t[5] = class5;   // advanced single-hardening
  t[6] = class6;   // advanced elasto-plastic
  t[7] = class7;   // JWL
  t[11] = class11; // joint law
  t[12] = class12; // Duncan-Chang hyperbolic
  t[14] = MTPK14;  // user plug-ins
  t[15] = MTPK15;
  t[16] = MTPK16;
  t[17] = MTPK17;
  t[18] = MTPK18;
  t[21] = class21;  // sand liquefaction
  return t;
}

constexpr std::array<ModelDriver, MAX_MODEL_CLASS + 1> TABLE = make_table();

}  // namespace

ModelDriver model_driver(int cls) {
  if (cls < 1 || cls > MAX_MODEL_CLASS) return nullptr;
  return TABLE[static_cast<std::size_t>(cls)];
}

SetRefusal set_refusal_check(int cls) {
  switch (cls) {
    case 2: return engineering_set_refusal;
    case 3: return hoek_brown_set_refusal;
    case 4: return cam_clay_set_refusal;
    case 12: return duncan_chang_set_refusal;
    default: return nullptr;
  }
}

}  // namespace solver::material
