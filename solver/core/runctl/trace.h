// Tracing, progress labels and elapsed time of the 3D and 2D solvers.
//
// Trace lines are 126-character records made by internal list-directed
// writes; by the trace level they go to the console or the family's listing
// (Gruv_3D.deb, Gruv_2D.deb; level 1) or each into a numbered file of a ring
// in the family's folder (C:\GRUV\GRUV3D\DEBUG\, TIMDBG::RINGDIR; level 2).
// The ring uses a unit of its own, so it never meets the element-record
// files of the analysis on unit 888.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/blocks.h"

namespace solver::runctl {

inline constexpr int LISTING_UNIT = 878;  // Gruv_3D.deb, Gruv_2D.deb
inline constexpr int RING_UNIT = 879;     // numbered trace files DBG_nnnn.OUT

// A line of exactly 126 characters (cut or blank-padded).
std::string trace_record(std::string_view text);

// Internal list-directed write of the values into buffer line `line`
// (1-based; 0 is the current line).
template <class... A>
void trace_put(TIMDBG& d, int line, const A&... a) {
  std::string s = trace_record(fio::liwrite(a...));
  if (line == 0)
    d.LINE = std::move(s);
  else
    d.BUF[static_cast<std::size_t>(line - 1)] = std::move(s);
}

// DEB_GL(n): puts buffer lines 1..n out (n = 1: the current line).
void DEB_GL(TIMDBG& d, int n);
// DEB_EL: one element trace line (itype 0 text only, 1 value "F8.0", other
// "E12.5"). The PX solver's lines write the value of other itypes "ES12.5"
// and go to the level-1 destination at every level (it keeps no numbered
// file of element lines).
enum class ElementLine { Gruv3D, GruvPX };
void DEB_EL(TIMDBG& d, std::string_view text, float value, int ltext, int itype, int nel,
            ElementLine form = ElementLine::Gruv3D);
// The ring step: the current line into the next numbered file.
void DBG_STATUS(TIMDBG& d);
// Deletes the numbered files DBGBEG..DBGEND.
void DBG_DELETE(TIMDBG& d);
// Name of numbered trace file k in `folder` (four digits with leading zeros,
// more when k has more).
std::string ring_file_name(int k, std::string_view folder = FAMILY_3D.ring_folder);

// WRITE_LABEL(unit, mode): 1 TITLE.DAT (the two run titles, the run code and
// the memory figures of TIMDBG), 2 GRUVTIME.DAT, other modes nothing.
void WRITE_LABEL(const TIMDBG& d, const std::string& title1, const std::string& title2, int unit, int mode);
void WRITE_LABEL(const Gruv3D& s, int unit, int mode);

// The notice of a cycle (the PX solver: a load step; `step` names it) that
// ends at its iteration limit (`limit`: ITMAX, NITER) without convergence,
// with the last ratio of the norms: " CYCLE        n ENDS AT ITMAX WITHOUT
// CONVERGENCE: RATIO (DU/U) = r". It goes to the console and ERROR.TMP
// (runctl::message_lines) and, as a trace line, to the trace; the run goes on.
void unconverged_notice(TIMDBG& d, std::string_view step, std::int32_t n, std::string_view limit, double ratio);

// ADDTIME, then the trace line `text` with the elapsed minutes (DEB_GL(1)).
void trace_step(TIMDBG& d, std::string_view text);
// The five banner lines of run `runno` (1 or 2) of the family's program.
void run_banner(TIMDBG& d, const SolverFamily& f, int runno);

// ADDTIME: ELTIME += minutes since the last reading (monotonic clock); the
// reading becomes the new reference. start_clock sets the reference only.
void ADDTIME(TIMDBG& d);
void start_clock(TIMDBG& d);
// The same with an explicit reading in nanoseconds (tests).
void ADDTIME_at(TIMDBG& d, std::int64_t now_ns);

}  // namespace solver::runctl
