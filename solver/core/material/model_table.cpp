// The class table of the material entry: one driver adaptor per class.
// A class whose model is not built has no entry; SKMODL stops on it and the
// material reader refuses its sets. To add a model, give its class a line.
#include <array>

#include "solver/core/material/elastic.h"
#include "solver/core/material/material.h"
#include "solver/core/material/user_models.h"

namespace solver::material {

namespace {

void class1(const PointCall& c, const MaterialStep& st) {
  MTPK1(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES, st);
}
void class7(const PointCall& c, const MaterialStep& st) {
  MTPK7(c.SIGIP, c.DEPSIP, c.DMATIP, c.IUPD, c.IFORM, c.PROPS, c.N, c.PCFAC, c.PCRAT, c.NSTRES, st);
}

constexpr std::array<ModelDriver, MAX_MODEL_CLASS + 1> make_table() {
  std::array<ModelDriver, MAX_MODEL_CLASS + 1> t{};
  t[1] = class1;   // linear elastic
  // 2 engineering model (MTPK2), 3 generalised Hoek-Brown (MTPK3),
  // 4 modified Cam-clay (MTPK4): classic soil models
  // 5 advanced single-hardening (MTPK5), 6 advanced elasto-plastic (MTPK6)
  t[7] = class7;   // JWL
  // 11 joint law (MTPK11)
  // 12 Duncan-Chang hyperbolic (MTPK12)
  t[14] = MTPK14;  // user plug-ins
  t[15] = MTPK15;
  t[16] = MTPK16;
  t[17] = MTPK17;
  t[18] = MTPK18;
  // 21 sand liquefaction: MTPK21_2D when PROPS(62) >= 0, else MTPK21
  return t;
}

constexpr std::array<ModelDriver, MAX_MODEL_CLASS + 1> TABLE = make_table();

}  // namespace

ModelDriver model_driver(int cls) {
  if (cls < 1 || cls > MAX_MODEL_CLASS) return nullptr;
  return TABLE[static_cast<std::size_t>(cls)];
}

}  // namespace solver::material
