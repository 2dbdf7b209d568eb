// User material models 14 to 18: the bridges MTPK14 to MTPK18 of the
// material entry and the binding of their libraries.
//
// The 64-bit 3D solver binds library Usrmat1ni (Usrmat1ni.so or
// libUsrmat1ni.so) with entry USRMAT1nI and calls it with the 3D list of
// plugin/usrmat.h. A library is bound once per program, when the material
// reader has read a set of that class; a missing library or entry ends the
// run with a message naming model, library, entry and the folders searched.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/usrmat.h"
#include "solver/core/material/material.h"

namespace solver::material {

inline constexpr int FIRST_USER_CLASS = 14;
inline constexpr int LAST_USER_CLASS = 18;

// Entries by class; a null entry is a model whose library is not bound.
struct UserModelTable {
  usrmat3d_entry entry[LAST_USER_CLASS - FIRST_USER_CLASS + 1] = {};
  usrmat3d_entry at(int cls) const {
    return cls >= FIRST_USER_CLASS && cls <= LAST_USER_CLASS ? entry[cls - FIRST_USER_CLASS] : nullptr;
  }
};

// Library and entry names of a user class for the 64-bit solvers.
std::string user_library_name(int cls);  // "Usrmat18i"
std::string user_entry_name(int cls);    // "USRMAT18I"

// The argument count a library states through its USRMAT_NARGS word, or 0
// when it exports none (such a library is trusted).
std::int32_t stated_argument_count(const std::string& library);

// Binds the library of class `cls` (14 to 18) into the program's table unless
// it is bound already. On failure: the message lines through the solver's
// fatal path (status 1). `try_bind_user_model` throws MaterialFailure instead.
void bind_user_model(int cls);
void try_bind_user_model(int cls);

// The bridges: call the bound entry of their class with the 23 arguments.
void MTPK14(const PointCall& c, const MaterialStep& st);
void MTPK15(const PointCall& c, const MaterialStep& st);
void MTPK16(const PointCall& c, const MaterialStep& st);
void MTPK17(const PointCall& c, const MaterialStep& st);
void MTPK18(const PointCall& c, const MaterialStep& st);
// The bridge of any class 14 to 18.
void call_user_model(int cls, const PointCall& c, const MaterialStep& st);

}  // namespace solver::material
