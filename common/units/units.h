// Units the programs of every family share: the status file, the front-end
// hand-off, the checkpoint trace and the scratch files the shared routines
// and the checkers' card groups pass between them. Each program's own units
// are in its unit map (checker/rgruv3d/units.h, preprocessor/mepro3d/units.h,
// preprocessor/common/units.h); a number that means another file in a
// program is named there, with the files it serves in turn.
#pragma once

namespace units {

// The unit input-error blocks go to and DODIALOG2 reads back from: the
// checkers' MESSAGE.TMP, the pre-processors' solver input.
inline constexpr int MESSAGES = 6;
// Status file of the running program (RGRUV.DAT, MEPRO.DAT, LUMO.DAT),
// opened, written and closed by END_PROG.
inline constexpr int STATUS = 88;
// MANUAL.DAT (the run mode) and MESSAGE.INP, opened and closed by DODIALOG2.
inline constexpr int HANDOFF = 66;
// T77.TMP, the internal file of FILEPATH (opened, deleted on close).
inline constexpr int T77 = 77;
// Trace control file DEBUG\xxx.dat and the trace listing xxx.deb.
inline constexpr int TRACE_CONTROL = 804;
inline constexpr int TRACE_LISTING = 888;
// Scratch files of the checkers' truss generation, rewrite and activity
// groups: TT702.TMP (generated nodes), TT704.TMP (the truss table),
// TT706.TMP (the truss cards in card form), TT708.TMP (activity records
// of generated trusses).
inline constexpr int TT702 = 702;
inline constexpr int TT704 = 704;
inline constexpr int TT706 = 706;
inline constexpr int TT708 = 708;

}  // namespace units
