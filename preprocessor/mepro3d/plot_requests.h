#pragma once
// PLOT-2D requests of card group 11: the request writers of ..\Plot2d.dat
// (unit 7) and the pieces of the block frame they share. Every writer reads
// its cards from the checked deck (unit 5) and writes one block per kept
// time (the mesh request one block) through FLOPEN, the two templates and
// the records of its kind.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/mepro3d/deck.h"

namespace prep3d {

// The request being written: its card 11.1 values and the running block
// number of the run.
struct PlotRequest {
  int& nplot;
  int nptype = 0, ihor = 1, iver = 2;
};

void PLOTM(PlotRequest& r, const Pass& p);  // 1 mesh
void PLOTS(PlotRequest& r, const Pass& p);  // 2 principal stress
void PLOTD(PlotRequest& r, const Pass& p);  // 3 deformed shape
void PLOTB(PlotRequest& r, const Pass& p);  // 4 beams, 5 trusses
void PLOTC(PlotRequest& r, const Pass& p);  // 6 contours, 7 stress state

namespace plot {

inline constexpr int U = 7;  // ..\Plot2d.dat
// Labels are meant to be at most 12 characters, but the checked deck writes
// its default stress unit with 13; a label keeps up to the 80 characters
// its record is read with.
inline constexpr int MAX_LABEL = 80;

// A unit label of a request: `text` holds its n characters.
struct Label {
  std::string text;
  int n() const { return static_cast<int>(text.size()); }
};

// The request title: 80 characters, blank-padded ("(80A1)").
std::string read_title();
void write_title(const std::string& title);
// A label pair of the deck: a count, then a record of which the first
// count characters (0 to MAX_LABEL) are taken.
Label read_label();
// IUNIT as read and IUNIT' as written (4 becomes 3: the labels then come
// from UNIT.DAT, set by the caller).
struct Units {
  int read = 0, written = 0;
  Label first, second;
};
// IUNIT and, for IUNIT 3, `labels` label pairs; IUNIT 4 takes the length
// label as the first label.
Units read_units(int labels);

// Snapshot times of a request: NLSTEP TIMEREF, then the NLSTEP times, of
// which CKSTEP keeps those the card-10 output times match.
struct Times {
  float timeref = 0;
  std::vector<float> t;
};
enum class Check { Always, UnlessFirstIsZero };
Times read_times(const Pass& p, Check check);

// Element groups NSS NEE NIC NNN.
std::vector<std::array<int, 4>> read_groups(int ngroup);
// The element selection of the groups ("(10I5)" 0 0 when there are none).
void write_groups(const std::vector<std::array<int, 4>>& groups);
// Integers ten to a line, "(10(1X,I6))".
void write_list(const std::vector<int>& v);
std::vector<int> read_list(int n);

// Banner, PLTD1.TXT copy, header record and the kind's title line.
void open_block(PlotRequest& r, int code, int iunit, float t, float timeref, std::string_view title);
// Legend group: "(10I5)" 1, axis code, IUNIT', 5.0, the vertical position,
// and with IUNIT' 3 the label records.
void legend(int axis, int iunit, float vpos, const Label& l);
// "(10I5)" 5 and the scale line of most kinds.
void scale_line();
// "(' At Time = ',E11.4,1X,A5)", with the time label when IUNIT was 4.
void time_line(float t, const Units& u);
// Principal stresses and deformed shape: "(10I5)" 3 with the title code,
// the scale line, the kind's title again, the time line and the request
// title.
void titles_of_block(int code, std::string_view kind, float t, const Units& u, const std::string& title);
// "(10I5)" 6 and the closing frame record.
void frame_record();
// PLTD2.TXT copy and "(10I5)" 0: the end of a block.
void close_block();

// An input error of a request: the short banner and `lines` on unit 6.
[[noreturn]] void request_error(std::initializer_list<std::string_view> lines);

}  // namespace plot
}  // namespace prep3d
