// User material models 14 to 18 in the 2D solvers: the bridges MTPK14 to
// MTPK18 with the 24 arguments of plugin/usrmat.h (the 3D list with ISTYP
// third) and the binding of their libraries.
//
// The 64-bit 2D solver binds library Usrmat1ni with entry USRMAT1nI, the
// 32-bit builds library Usrmat1n with entry USRMAT1n_96, through the
// platform's plug-in loader and its search rule (the same as the 3D
// solver's). A library that exports USRMAT_NARGS states its list: 23 (the
// 3D list, which would take DMATIP for NSTRES) is refused naming library and
// entry; a library without it is trusted.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/usrmat.h"
#include "solver/core/material/user_models.h"
#include "solver/plane/material/plane_material.h"

namespace solver::plane::material {

using solver::material::FIRST_USER_CLASS;
using solver::material::LAST_USER_CLASS;

// Which names a build binds.
enum class PluginBuild { Bit64, Bit32 };

// Entries by class; a null entry is a model whose library is not bound.
struct PlaneUserModelTable {
  usrmat2d_entry entry[LAST_USER_CLASS - FIRST_USER_CLASS + 1] = {};
  usrmat2d_entry at(int cls) const {
    return cls >= FIRST_USER_CLASS && cls <= LAST_USER_CLASS ? entry[cls - FIRST_USER_CLASS] : nullptr;
  }
};

std::string plane_user_library_name(int cls, PluginBuild b);  // "Usrmat18i", "Usrmat18"
std::string plane_user_entry_name(int cls, PluginBuild b);    // "USRMAT18I", "USRMAT18_96"

// Binds the library of class `cls` (14 to 18) into the program's table
// unless it is bound already; throws MaterialFailure with the lines naming
// the model, the library and the entry (and the folders searched, or the
// list the library states) when it cannot be used. The reader calls it when
// it meets a set of the class, so a missing library ends the run before the
// first cycle.
void bind_plane_user_model(int cls, PluginBuild b);
// The same for the material reader of a build: a library that cannot be
// bound ends the run with those lines (ERROR.TMP, MESSAGE.INP, status 1).
void bind_user_class_bit64(int cls);
void bind_user_class_bit32(int cls);

// The bridges: the bound entry of their class with the 24 arguments, every
// one by address; the in-arguments are copies (the PROPS column and DEPSIP
// too), so the solver's words stay as they are whatever the plug-in does.
void MTPK14(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st);
void MTPK15(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st);
void MTPK16(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st);
void MTPK17(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st);
void MTPK18(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st);

}  // namespace solver::plane::material
