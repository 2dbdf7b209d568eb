// The mesh files of MeproPXi.
#pragma once

#include "preprocessor/mepropx/state.h"

namespace preppx {

// Write the whole mesh to MeshFile.Mes (sw not 0) or PlotMesh.Mes (sw 0),
// unit 8, created or overwritten: title, counts, every node 1 to NUMNP with
// its codes and coordinates, then the continuum, beam and truss rows (an
// inactive element as -NEL and zeros), and two end marks.
void WMESH(int sw, const State& s);

}  // namespace preppx
