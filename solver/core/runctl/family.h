// What the run control of a solver family names by family: the program in
// its trace lines, the debug control file, the trace listing, the folder of
// the numbered trace files and the solver input file. The 3D and 2D solvers
// share the run-control routines and differ only in these names.
#pragma once

namespace solver::runctl {

struct SolverFamily {
  const char* program;        // "GRUV3D" in " A CALL DREAD IN GRUV3D: ELTIME = "
  const char* debug_control;  // the required debug control file
  const char* listing;        // the trace listing (unit 878)
  const char* ring_folder;    // the numbered trace files DBG_nnnn.OUT
  const char* input;          // the solver input, as messages name it
};

inline constexpr SolverFamily FAMILY_3D{"GRUV3D", "C:\\GRUV\\KV\\KVDATA\\DEBUG\\Gruv_3D.dat", "Gruv_3D.deb",
                                        "C:\\GRUV\\GRUV3D\\DEBUG\\", "GV3DIP.DAT"};
inline constexpr SolverFamily FAMILY_2D{"GRUV2D", "C:\\GRUV\\KV\\KVDATA\\DEBUG\\Gruv_2D.dat", "Gruv_2D.deb",
                                        "C:\\GRUV\\GRUV2D\\DEBUG\\", "GV2DIP.DAT"};

}  // namespace solver::runctl
