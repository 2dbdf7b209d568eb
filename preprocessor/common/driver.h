// The frame of the pre-processors' driver MEPRO that the families share:
// the units of pass 1, the reset side files, the end of pass 1 of the 2D and
// 3D drivers, the frame of their write phase and the end of the run. Each
// family's MEPRO keeps its card groups and the writers of its files.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

namespace prep {

// Pass 1: ELTYPE.DAT, MESSAGE.TMP (OLD), the solver input SOLVER_FILE,
// INDEX.DAT and BW.TMP (direct access, 800-byte records).
void open_driver_units(std::string_view solver_file);
// The 2D and 3D drivers' scratch files of pass 1: the material scratch
// file, SS.TMP (direct access, SS_RECL-byte records), the four load-history
// files and the node code changes.
void open_scratch_units(int ss_recl);
// A side file reset to one list-directed record 0 (MidNode.dat and
// NewBcode.Tmp at the start of pass 1).
void reset_side_file(const char* name);

// The end of pass 1 of the 2D and 3D drivers: checkpoint 15, TAPE91.TMP
// around the element index (INDEX) and the renumbering (RENUMBER,
// checkpoint 16 between them) when QUAD, the renumbering flag cleared when
// the debug card's third value is 1, MESSAGE.TMP rewound, checkpoint 17.
void end_pass_one(bool quad, const std::function<void()>& index, const std::function<void()>& renumber,
                  int& renumber_flag);

// The write phase of a 2D or 3D pass 2, after card groups 7 to 10 and the
// time list: the family's writers and what the deck asks for.
struct WritePhase {
  std::function<void(int)> mesh;  // WMESH: 0 the mesh of a mesh-only run, 1 the mesh file
  bool mesh_only = false;         // IBATCH 2: WMESH(0) ends the run
  bool joints = false;            // the deck has joint elements
  std::function<void()> move_joint_nodes;
  std::function<void()> solver_input;  // the solver input and its load blocks
  std::function<void()> plot_file;     // WPLTFL
  std::function<void()> plot_requests;
};
// The write phase of the 2D and 3D drivers: checkpoints 26 and 27, the
// mesh-only mesh, checkpoint 28, the joint nodes moved, checkpoint 29, the
// mesh file, the solver input, the plot file, checkpoint 49, the plot
// requests, checkpoint 50 and the end of the run. The PX driver has other
// checkpoints and stops a mesh-only run itself.
void write_phase(const WritePhase& t);

// The normal end: the trace closed, "END OF MEPRO" on the console, status 0.
void end_run();

}  // namespace prep
