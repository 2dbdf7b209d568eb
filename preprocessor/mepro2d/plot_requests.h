#pragma once
// PLOT-2D request writers of the 2D pre-processor: each reads its request's
// records from the checked deck (unit 5, after the NPTYPE record) and
// appends the request to ..\Plot2d.dat (unit 7) under a numbered header
// (prep::FLOPEN). Snapshot times are checked against the output times
// (prep::CKSTEP).
#include <vector>

namespace prep2d {

// What the dispatch WPLTFL hands to the writers.
struct PlotContext {
  int ifam = 3;     // family code of the plot files
  int numnp = 0;    // largest node number of the deck
  int ncont = 0, nbeam = 0, ntruss = 0, numel = 0;  // element ranges
  int ibform = 0;   // beam option
  int nbpt = 0;     // integration points along a beam (1 with IBINT 1)
  int nspd = 2;     // stress points per element direction
  std::vector<float> times;  // output times, ascending
};

void PLOTM(int& nplot, const PlotContext& c);
void PLOTS(int& nplot, const PlotContext& c);
void PLOTD(int& nplot, const PlotContext& c);
void PLOTC(int& nplot, const PlotContext& c);
// Beam (NPTYPE 4) and truss (NPTYPE 5) result plots.
void PLOTB(int& nplot, const PlotContext& c, int nptype);

}  // namespace prep2d
