#pragma once
// The 3D pre-processor Mepro3Di: entry points of the run.
namespace prep3d {

// The whole program body run inside platform::run_program.
void run_mepro3d();

}  // namespace prep3d
