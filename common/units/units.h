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

// The units every input checker opens for its run (the same numbers in the
// three families); each checker's unit map takes them with a
// using-directive and adds its own.
namespace checker {
inline constexpr int U_TT33 = 3;      // TT33.TMP, second copy of the comment-free main file
inline constexpr int U_MAIN = 4;      // MANUAL.DAT and TFNAME.TMP at start, then the header and main files
inline constexpr int U_DECK_IN = 5;   // TT55.TMP, the comment-free main file; TEMPPOST.TMP at the end
inline constexpr int U_DECK = MESSAGES;  // MESSAGE.TMP, the checked deck
inline constexpr int U_TT77 = 7;      // TT77.TMP
inline constexpr int U_MESH = 103, U_TMESH = 104;  // mesh file and TEMPMESH.TMP
inline constexpr int U_POST = 105, U_TPOST = 106;  // post file and TEMPPOST.TMP
inline constexpr int U_KEYDIM = 77;   // KEYDIM.TMP (T77.TMP of FILEPATH before it, units::T77)
inline constexpr int U_PLOTI = 78;    // PLOTI.DAT
inline constexpr int U_STATUS = STATUS;  // RGRUV.DAT
inline constexpr int U_UNIT = 345;    // UNIT.DAT of the fixed data folder
inline constexpr int U_POS = 347;     // ..\DefaultXY.Pos while it is written
inline constexpr int U_TT702 = TT702, U_TT704 = TT704;  // generated nodes, the truss table
inline constexpr int U_TT706 = TT706, U_TT708 = TT708;  // truss cards in card form, activity of generated trusses
}  // namespace checker

}  // namespace units
