// Bridges of the user material classes 14 to 18 in the 2D solvers and the
// binding of their libraries through the platform's plug-in loader.
#include "solver/plane/material/plane_user_models.h"

#include <algorithm>
#include <array>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace solver::plane::material {

namespace {

PlaneUserModelTable& program_table() {
  static PlaneUserModelTable table;
  return table;
}

[[noreturn]] void cannot_bind(int cls, const std::string& lib, const std::string& entry, const std::string& why) {
  throw MaterialFailure(fio::iwrite("(' User material model ',I5,' cannot be bound')", static_cast<std::int32_t>(cls)) +
                        "\n library " + lib + ", entry " + entry + "\n " + why);
}

void call_user_model(int cls, const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st) {
  const usrmat2d_entry entry = st.plane_user_models != nullptr ? st.plane_user_models->at(cls) : nullptr;
  if (entry == nullptr) throw MaterialFailure(solver::material::not_available_message(st.element_number(), cls));
  // Every argument by address; the in-arguments are copies, so the solver's
  // own words stay as they are whatever the plug-in does.
  const std::int32_t nel = st.element_number();
  const std::int32_t* elrec = st.ELREC != nullptr ? st.ELREC : &nel;
  const std::int32_t matno = st.MATNO, istyp = ISTYP, iupd = c.IUPD, iform = c.IFORM, ncl = st.NCL, iter = st.ITER,
                     nramp = st.NRAMP, nprop = st.NPROPL, n = c.N, nstres = c.NSTRES;
  const float told = st.TOLD, tnew = st.TNEW, thstr2 = st.THSTR2, thstr1 = st.THSTR1, rko = st.RKO,
              pcfac = c.PCFAC, pcrat = c.PCRAT;
  const float no_work[6] = {};
  const float* wrkel = st.WRKEL != nullptr ? st.WRKEL : no_work;
  // The column and the increment as copies; a column longer than the copy
  // (the solver's has 133 words) goes as the solver's own.
  std::array<float, 256> props;  // the first NPROPL words are written
  const float* pcol = c.PROPS;
  if (nprop > 0 && nprop <= static_cast<std::int32_t>(props.size())) {
    std::copy_n(c.PROPS, nprop, props.data());
    pcol = props.data();
  }
  std::array<float, 6> deps{};
  const float* dcol = c.DEPSIP;
  if (n > 0 && n <= 6) {
    std::copy_n(c.DEPSIP, n, deps.data());
    dcol = deps.data();
  }
  entry(elrec, &matno, &istyp, &iupd, &iform, &ncl, &iter, &nramp, &told, &tnew, wrkel, &thstr2, &thstr1, &rko,
        &pcfac, &pcrat, pcol, &nprop, dcol, &n, c.SIGIP, &nstres, c.DMATIP, c.WRKIP);
}

}  // namespace

const PlaneUserModelTable& bound_plane_user_models() { return program_table(); }

std::string plane_user_library_name(int cls, PluginBuild b) {
  return "Usrmat" + std::to_string(cls) + (b == PluginBuild::Bit64 ? "i" : "");
}
std::string plane_user_entry_name(int cls, PluginBuild b) {
  return "USRMAT" + std::to_string(cls) + (b == PluginBuild::Bit64 ? "I" : "_96");
}

void bind_plane_user_model(int cls, PluginBuild b) {
  if (cls < FIRST_USER_CLASS || cls > LAST_USER_CLASS)
    throw MaterialFailure(fio::iwrite("(' Material model ',I5,' is not a user model')", static_cast<std::int32_t>(cls)));
  PlaneUserModelTable& t = program_table();
  if (t.at(cls) != nullptr) return;
  const std::string lib = plane_user_library_name(cls, b);
  const std::string entry = plane_user_entry_name(cls, b);
  platform::Plugin p;
  try {
    p = platform::load_plugin(lib, entry);
  } catch (const platform::PluginError& e) {
    cannot_bind(cls, lib, entry, e.what());
  }
  // A library written for the 3D list would read DMATIP where NSTRES stands
  // and write the matrix over the work slice.
  const std::int32_t nargs = solver::material::stated_argument_count(lib);
  if (nargs != 0 && nargs != 24)
    cannot_bind(cls, lib, entry,
                "it exports USRMAT_NARGS = " + std::to_string(nargs) + ", the 2D solvers pass 24\n " +
                    p.path.string());
  t.entry[cls - FIRST_USER_CLASS] = reinterpret_cast<usrmat2d_entry>(p.entry);
}

void bind_user_class_bit64(int cls) {
  try {
    bind_plane_user_model(cls, PluginBuild::Bit64);
  } catch (const MaterialFailure& f) {
    solver::material::end_run(f);
  }
}
void bind_user_class_bit32(int cls) {
  try {
    bind_plane_user_model(cls, PluginBuild::Bit32);
  } catch (const MaterialFailure& f) {
    solver::material::end_run(f);
  }
}

void MTPK14(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st) { call_user_model(14, c, ISTYP, st); }
void MTPK15(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st) { call_user_model(15, c, ISTYP, st); }
void MTPK16(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st) { call_user_model(16, c, ISTYP, st); }
void MTPK17(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st) { call_user_model(17, c, ISTYP, st); }
void MTPK18(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st) { call_user_model(18, c, ISTYP, st); }

}  // namespace solver::plane::material
