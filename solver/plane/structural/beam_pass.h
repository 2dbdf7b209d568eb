// The 2D beam passes: the element pass BELPC, the mode pass BEAMMODE, the
// element time-history record BSTRSP, and their helpers: the history of a
// new element, the recovery of condensed freedoms (EXTRC), the rotation
// between local and global axes (ROTAT) and the lumped mass (BLMASS).
//
// The history BHIST of every beam travels through two unformatted history
// units, one record of 16,364 bytes per beam element in the order of the
// beam group (placeholders and inactive elements included): a pass reads the
// record the previous pass wrote and writes it anew.
#pragma once

#include <cstdint>

#include <string>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/structural/element_pass.h"
#include "solver/plane/structural/beam.h"

namespace solver::plane::structural {

using solver::RUNCTL;
using solver::EQNDAT;
using solver::structural::ElementPassArgs;

// The beam values of a pass beyond the step values: the run's tables, the
// history units (read, write) and the two switches of the update code
// uc = (NLNR != 0) + 2 (IUPDG != 0) that the section laws receive.
struct BeamRun {
  const BeamTables* tab = nullptr;
  int IUNR = 10, IUNW = 11;
  int NLNR = 0, IUPDG = 0;
  int update_code() const { return (NLNR != 0 ? 1 : 0) + (IUPDG != 0 ? 2 : 0); }
};

// Work values of the beam passes, owned by the caller.
struct BeamWork {
  BMELEM b{};
  std::int32_t alt[ROW_WORDS] = {};  // the row from before a boundary-code change
  double du[9] = {}, F[9] = {}, K[81] = {};
  float Fs[6] = {}, Ks[36] = {}, me[6] = {}, dug[6] = {}, V[6] = {}, A[6] = {}, W[6] = {};
  // On the element loop's threads: the element's history record as read
  // from the history unit before the pass (held_in) and the one to write
  // after it (held_out, BHIST_WORDS words each; null: the units themselves),
  // and the log that takes the additions to the global arrays.
  const std::int32_t* held_in = nullptr;
  std::int32_t* held_out = nullptr;
  solver::continuum::AssemblyLog* log = nullptr;
};

// The history of a new element: all words 0, the element number, and the
// tensile strength of every layer point from word 10 of its zone's set (the
// bottom and top faces from the lowest and highest zones with layers), at
// the stations of the element (station 1 only with IBMID 1).
void create_history(BMELEM& b, const BeamTables& tab);

// Sets the condensed freedoms of du (positions o..ndof of the release order)
// from the stored rows and loads of the history and adds d7..d9 to the
// accumulated displacements. A zero pivot throws std::domain_error.
void EXTRC(BMELEM& b, double* du, int ndof, int o, int code);
// Rotation of the end pairs (u, v): vec_only 1 turns F from global to local
// axes; otherwise K (6 x 6 block of the 9 x 9 array) := R^T K R for mode 1
// or 2, F := R^T F for mode 1 or 3 (local to global).
void ROTAT(double* K, double* F, double c, double s, int mode, int vec_only);
// m_e = (m L/2, m L/2, m L^3/24) at each end.
void BLMASS(float* me, float L, float m);

// The formulation chosen by IBFORM (3: AE when set 1 of both material tables
// is elastic, else A; 2: E; any other: standard).
void beam_formulation(BeamContext& cx, const double* du, double* F, double* K, int o, int kflag, int uc);

// The element pass of the beam at position a.k.
void BELPC(const StepValues& sv, const ElementPassArgs& a, const BeamRun& run, BeamWork& w);

// Mode pass: the element's stiffness (its own history, created for the
// pass, zero increments) into the matrix storage in mode NSYM and its lumped
// mass into GM/GDM; an element removed in this cycle adds its mass only.
void BEAMMODE(const StepValues& sv, const BeamRun& run, float* GA, double* GDA, int NSYM, float* GM, double* GDM,
              int IACTC, const float* X, const float* Y, const std::int32_t* ELREC, int recl, int k, BeamWork& w);

// The element time-history record of a loaded beam: its number, then the
// section forces and the top-face strain and stress of station 1, then bars
// 2 and 1 and the bottom face (zeros when `inactive`), then three empty
// lines; the second form appends them to `text` for write_records and
// returns how many records it appended.
void BSTRSP(const BMELEM& b, int unit, int inactive);
long BSTRSP(const BMELEM& b, std::string& text, int inactive);

}  // namespace solver::plane::structural
