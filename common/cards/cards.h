// Card routines shared by the input checkers, the pre-processors and the
// tunnel section generator: card reading with the value-count check, the
// comment-free copies, the header file and array zeroing. The hand-off to
// the front end is common/handoff, the checkpoint trace common/trace.
#pragma once

#include "runtime/fio/fio.h"

#include <string>
#include <string_view>
#include <vector>

namespace cards {

// Card values are single-precision reals; a value used as an integer is the
// real truncated toward zero. Values beyond the integer range saturate (and
// NaN gives 0), so a huge count on a card is caught by the range checks
// instead of wrapping. The range is symmetric: callers take the magnitude of
// signed numbers (a negative node or element number is a flag), and the
// magnitude of INT_MIN does not exist.
inline int ival(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647;
  return static_cast<int>(v);
}

// State kept by the card routines between calls (one per program run).
struct CardState {
  int mode = 0;        // value-count mode: 0 all to VALUES, 1 last coords to X.., 2 to DX..
  int ncoord = 3;      // trailing coordinates of modes 1 and 2 (3 in 3D, 2 in 2D and PX)
  int last_count = 0;  // item count of the last card read by CKNVAR
  int last_col = 0;    // end column of the last counted item of that card
  float X = 0, Y = 0, Z = 0;
  double DX = 0, DY = 0, DZ = 0;
  std::string card;    // the last card, 132 columns
  std::string card_id; // the card CKNVAR was last asked for
};
CardState& card_state();

// Count the items of a 132-column card by the column rule: an item counts
// where a non-separator in column c (1..132) is followed by a separator in
// column c+1 (column 133 counts as one, so the last item of a full card is
// kept). Separators are blank and comma. Sets *last_col.
int count_items(std::string_view card132, int* last_col);

// The card identifier as an 11-character, blank-padded field.
std::string card_id11(std::string_view card_id);
// The value-count error block on `unit`: banner, the four "Card Group No"
// records with NMAX and the count, then the card between two dash lines up
// to `last_col`, or the three "Blank data" records for a count of 0. Shared
// with the pre-processors' card check, which writes it to the console.
void write_count_error(int unit, std::string_view card_id, int nmax, int count, std::string_view card132,
                       int last_col);

// "<where>, card <id>: <count> data entries, the card takes <nmin> to
// <nmax>" (or "takes <nmax>" when the two are equal): the location of a
// value-count error in the user's file, written to the console beside the
// error block.
std::string count_location(std::string_view where, std::string_view card_id, int count, int nmin, int nmax);

// Read the next card of IUNIT, check NMIN <= count <= NMAX, read its values
// into VALUES(1..) (VALUES[0..]) and, in modes 1 and 2, the trailing
// coordinates. A wrong count writes the value-count error block to unit 6,
// hands it on with DODIALOG2(6, 7), writes status 1 and stops with 300;
// for a card of a comment-free copy the console also gets its location
// (count_location).
// In modes 1 and 2 a card with fewer items than its trailing coordinates is
// a wrong count too (its coordinates would be read from the next record).
void CKNVAR(int iunit, std::string_view card_id, int nmin, int nmax, float* values);

// Item count of the next record of IUNIT, which is left unread (the unit
// steps back over it). Counted by the card rule over 132 columns, so it
// agrees with the count CKNVAR gives the same record.
int CKNVAR_NODE_DATA(int iunit);

// Line map of the comment-free copies: record k of a copy is a line of the
// user's file. CKCOMT notes it for every copy it makes (keyed by the copy's
// host path), `note_same_lines` for a copy made record for record from
// another one.
void note_same_lines(int copy_unit, int source_unit);
// "<user file> line N" for record `record` of the file the runtime names
// `file` (as the program opened it); empty when it is no noted copy.
std::string user_location(const std::string& file, long record);
// "<user file> line N" for the record last read from UNIT (a comment-free
// copy) through the copy's line map; empty when the unit is no such copy.
std::string user_line(int unit);
// A card value that has no meaning: the input-error block with the location
// line " ERROR IN CARD GROUP <id> ", the detail records and, when the record
// last read from UNIT is a line of the user's file, "  AT <file> line N";
// then the hand-off, status 1 and stop CODE.
[[noreturn]] void refuse_value(int unit, std::string_view card_id, const std::string& detail, int code);
// The elastic pair E, nu of the material card just read from UNIT: the
// moduli K = E / (3 (1 - 2 nu)) and G = E / (2 (1 + nu)) are positive only
// for E above 0 and nu between -1 and 0.5; any other pair is refused
// (refuse_value) with stop CODE.
void check_elastic_pair(int unit, std::string_view card_id, float E, float nu, int code);
// A value NAME of the card just read from UNIT that has a meaning only above
// 0, or only at 0 or above: any other value is refused (refuse_value).
void check_above_zero(int unit, std::string_view card_id, const char* name, float v, int code);
void check_not_below_zero(int unit, std::string_view card_id, const char* name, float v, int code);
// A count or switch NAME of the card just read from UNIT (0: no location)
// that must not be negative: " NAME = n is less than 0 " (refuse_value).
void check_not_negative(int unit, std::string_view card_id, const char* name, int n, int code);
// The step control of card 3.1 of the 3D and 2D checkers, refused at WHERE
// (the card's location) with stop CODE: NSTEP below 1 unless the analysis
// is eigen-only, and, when DT is the run's step (DT_USED: no time-step
// table gives the first step), a DT of 0 or below or a run time NSTEP x DT
// past the range of REAL.
void check_step_control(const std::string& where, int nstep, float dt, bool eigen_only, bool dt_used, int code);
// The output times of a run whose every step is DT (NSTEP steps, card 3.1):
// the solvers print at an output time t only in a step k DT (k = 1 to
// NSTEP) that ends within 0.9999 t to 1.0001 t of it, so a time that no
// step meets would print nothing. The first such time of TIMES, the list
// of card CARD_ID just read from UNIT, is refused there with stop CODE.
void check_output_times(int unit, std::string_view card_id, const std::vector<float>& times, int nstep, float dt,
                        int code);
// The times of a load history, the list of card CARD_ID just read from UNIT:
// the solvers interpolate between neighbouring points, so each time must lie
// above the one before it; the first that does not is refused (stop CODE).
void check_times_increase(int unit, std::string_view card_id, const char* name, const std::vector<float>& times,
                          int code);
// The same for one point: T, point POINT of its list, must lie above
// BEFORE, the point before it.
void check_time_above(int unit, std::string_view card_id, const char* name, float t, float before, int point,
                      int code);
// A coordinate or modulus NAME of the card just read from UNIT: the element
// routines multiply two of them and sum a few such products, which stay
// within REAL only for magnitudes up to 1E+18 (a modulus, already above 0,
// also not below 1E-18, so that its products do not leave REAL at the other
// end); any other value is refused (refuse_value).
void check_coordinate_range(int unit, std::string_view card_id, const char* name, double v, int code);
void check_modulus_range(int unit, std::string_view card_id, const char* name, float v, int code);
// A concentrated force on direction IDOF of NODE, the card CARD_ID just read
// from UNIT: NODE must be a node of the node cards (GIVEN), IDOF one of the
// node's NDOF directions, and the freedom not HELD (a held freedom has no
// equation, so the force would be lost without a word); any other force is
// refused (stop CODE).
void check_force_freedom(int unit, std::string_view card_id, int node, int idof, int ndof, bool given, bool held,
                         int code);
// A beam material's modulus E and Poisson's ratio NU of the card just read
// from UNIT: E above 0, or 0 or above for a part that a section may leave
// out (OPTIONAL: the steel and the bars of a section table), and within the
// range of REAL products; NU between -1 and 0.5 (check_poisson_ratio).
void check_beam_material(int unit, std::string_view card_id, float e, float nu, int code, bool optional = false);
// Poisson's ratio NU of the card just read from UNIT: the bulk and shear
// moduli are positive only between -1 and 0.5; any other value is refused.
void check_poisson_ratio(int unit, std::string_view card_id, float nu, int code);
// The positions (0-based) of the thicknesses among the dimensions of a 2D
// or PX beam section of type NSTYPE (form 0; the tunnel generator's lining
// types are the same types): Tc, T1 T2, Ts, T3; of the widths W, W1 W2 W3;
// of the bar depths D1 D2 (from the faces).
std::vector<int> section_thicknesses(int nstype);
std::vector<int> section_widths(int nstype);
std::vector<int> section_bar_depths(int nstype);
// The dimensions V of a section of type NSTYPE, the card CARD_ID just read
// from UNIT: a thickness above 0, a width (0 stands for 1) and a bar depth
// not below 0; any other value is refused with stop CODE.
void check_section_dimensions(int unit, std::string_view card_id, int nstype, const float* v, int code);
// The same with the location (user_line, user_location) given.
[[noreturn]] void refuse_value_at(const std::string& where, std::string_view card_id, const std::string& detail,
                                  int code);
// The count N of the card just read from UNIT must lie in LO..HI: otherwise
// the input-error block at CARD_ID gives " NAME = n is outside LO to HI"
// and the card's file and line ("AT <user file> line N", when UNIT is a
// comment-free copy), status 1, stop CODE.
void check_count(int unit, std::string_view card_id, std::string_view name, int n, int lo, int hi, int code);
// A gravity ramp (NRAMP not 0, card CARD_ID just read from UNIT) in a run
// whose ramp cycles would use the explicit scheme (analysis code 4: from the
// start with IANAL 4, or from cycle SWITCH_CYCLE + 1 when a stage switch at
// that cycle turns to code 4, SWITCH_IANAL): those cycles have neither a
// stiffness nor a mass on the diagonal, so the run is refused here, with
// the card's file and line, status 1, stop CODE.
void refuse_explicit_ramp(int unit, std::string_view card_id, int nramp, int ianal, int switch_cycle,
                          int switch_ianal, int code);
// The runtime's read error with the user's file, line and card put in front
// of its message (same type, unit, file and record); `card_id` may be empty.
[[noreturn]] void rethrow_located(const fio::IoError& e, std::string_view card_id);

// Copy unit INU to OUTU without comment records ('*' in column 1), 132
// columns a record; rewind OUTU.
void CKCOMT(int inu, int outu);

// End column of the last blank-separated item of a title card, capped at 80.
int DBLANK(std::string_view card);
// Write a title or comment line up to its last item (one blank for a blank line).
void WRITE_TEXT(int unit, std::string_view line);

// File names of the header file, 132 columns each.
struct HeaderNames {
  std::string mesh, main, post;
};
HeaderNames& header_names();
// Mesh counts of the mesh file's head (read, not used for checking).
struct MeshCounts {
  int numnp = 0, ncont = 0, nbeam = 0, ntruss = 0;
};
// Read the header file on IHDR, make TEMPMESH.TMP and TEMPPOST.TMP and read
// the mesh counts. Stop 1111 (no hand-off, no status) on a short header file.
MeshCounts FILETYPE(int ihdr, int imesh, int itmesh, int ipost, int itpost);
// Bare names get the "..\" prefix (see the card rules); the name is kept
// whole, also when it runs past column 129 (the result is then longer than
// 132 characters).
void FILEPATH(std::string& name132);

// Array zeroing: N <= 0 does nothing.
void IZERO(int* ia, int n);
void SZERO(float* a, int n);

}  // namespace cards
