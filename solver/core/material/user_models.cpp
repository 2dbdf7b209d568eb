// Bridges of the user material classes 14 to 18 and the binding of their
// libraries through the platform's plug-in loader.
#include "solver/core/material/user_models.h"

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/runctl/fatal.h"

namespace solver::material {

namespace {

// The table is built on the first call and lives until the program ends. Being local to this file,
// it is written only by try_bind_user_model; others get the const view from bound_user_models.
UserModelTable& program_table() {
  static UserModelTable table;
  return table;
}

}  // namespace

const UserModelTable& bound_user_models() { return program_table(); }

// Class 15 gives library Usrmat15i and entry USRMAT15I. The name has no extension or lib prefix;
// matching it to a file is left to the loader.
std::string user_library_name(int cls) { return "Usrmat" + std::to_string(cls) + "i"; }
std::string user_entry_name(int cls) { return "USRMAT" + std::to_string(cls) + "I"; }

// Looks up USRMAT_NARGS as a data symbol and reads the integer it points to. A result of 0 means
// the count could not be had, which the caller takes as not stated rather than as an error.
std::int32_t stated_argument_count(const std::string& library) {
  try {
    const platform::Plugin p = platform::load_plugin(library, "USRMAT_NARGS");
    return *static_cast<const std::int32_t*>(p.entry);
  } catch (const platform::PluginError&) {
    return 0;
  }
}

// Throws on failure and stores the entry as its last step, so a failed attempt leaves the slot
// null and the class can be tried again.
void try_bind_user_model(int cls) {
  if (cls < FIRST_USER_CLASS || cls > LAST_USER_CLASS)
    throw MaterialFailure(fio::iwrite("(' Material model ',I5,' is not a user model')", static_cast<std::int32_t>(cls)));
  UserModelTable& t = program_table();
  // The first binding stands: a repeated call does not load or check the library again.
  if (t.at(cls) != nullptr) return;
  const std::string lib = user_library_name(cls);
  const std::string entry = user_entry_name(cls);
  const auto cannot_bind = [&](const std::string& why) {
    return MaterialFailure(fio::iwrite("(' User material model ',I5,' cannot be bound')", static_cast<std::int32_t>(cls)) +
                           "\n library " + lib + ", entry " + entry + "\n " + why);
  };
  platform::Plugin p;
  try {
    p = platform::load_plugin(lib, entry);
  } catch (const platform::PluginError& e) {
    throw cannot_bind(e.what());
  }
  // A library written for the 2D list would take NSTRES for DMATIP and
  // write the matrix where the solver's words stand.
  const std::int32_t nargs = stated_argument_count(lib);
  // A library that states no count passes, so only an explicit mismatch such as 24 is refused.
  if (nargs != 0 && nargs != 23)
    throw cannot_bind("it exports USRMAT_NARGS = " + std::to_string(nargs) + ", the 3D solvers pass 23\n " +
                      p.path.string());
  // Class 14 goes to slot 0 and class 18 to slot 4. The cast cannot check the signature, which
  // rests on the entry name and the stated count.
  t.entry[cls - FIRST_USER_CLASS] = reinterpret_cast<usrmat3d_entry>(p.entry);
}

// Turns a binding failure into the end of the run, for callers that have no handler of their own;
// try_bind_user_model leaves the exception to the caller.
void bind_user_model(int cls) {
  try {
    try_bind_user_model(cls);
  } catch (const MaterialFailure& f) {
    end_run(f);
  }
}

void call_user_model(int cls, const PointCall& c, const MaterialStep& st) {
  // The entry comes from the table carried by the step, not from the program's table, so a missing
  // table and an unbound class stop with the same message.
  const usrmat3d_entry entry = st.user_models != nullptr ? st.user_models->at(cls) : nullptr;
  if (entry == nullptr) throw MaterialFailure(not_available_message(st.element_number(), cls));
  // Every argument by address; the in-arguments are copies, so the solver's
  // own words stay as they are whatever the plug-in does.
  const std::int32_t nel = st.element_number();
  // Without an element record the plug-in gets the address of the local element number, so
  // argument 1 still points to a readable word.
  const std::int32_t* elrec = st.ELREC != nullptr ? st.ELREC : &nel;
  const std::int32_t matno = st.MATNO, iupd = c.IUPD, iform = c.IFORM, ncl = st.NCL, iter = st.ITER,
                     nramp = st.NRAMP, nprop = st.NPROPL, n = c.N, nstres = c.NSTRES;
  const float told = st.TOLD, tnew = st.TNEW, thstr2 = st.THSTR2, thstr1 = st.THSTR1, rko = st.RKO,
              pcfac = c.PCFAC, pcrat = c.PCRAT;
  const float no_work[6] = {};
  const float* wrkel = st.WRKEL != nullptr ? st.WRKEL : no_work;
  // The order is the plug-in's calling contract; note that THSTR2 goes before THSTR1. SIGIP,
  // DMATIP and WRKIP are passed as the solver's own arrays because the plug-in returns its results
  // through them.
  entry(elrec, &matno, &iupd, &iform, &ncl, &iter, &nramp, &told, &tnew, wrkel, &thstr2, &thstr1, &rko, &pcfac,
        &pcrat, c.PROPS, &nprop, c.DEPSIP, &n, c.SIGIP, &nstres, c.DMATIP, c.WRKIP);
}

void MTPK14(const PointCall& c, const MaterialStep& st) { call_user_model(14, c, st); }
void MTPK15(const PointCall& c, const MaterialStep& st) { call_user_model(15, c, st); }
void MTPK16(const PointCall& c, const MaterialStep& st) { call_user_model(16, c, st); }
void MTPK17(const PointCall& c, const MaterialStep& st) { call_user_model(17, c, st); }
void MTPK18(const PointCall& c, const MaterialStep& st) { call_user_model(18, c, st); }

}  // namespace solver::material
