// The writer of the checkers' default XY-plot post file ..\DefaultXY.Pos: a
// post file in card form with PLOT-XY time-history requests, each carrying
// the catalogue of history columns of its element or node kind with the
// curves of the default plot active and the others as '*' comment lines.
// Each checker gives its own request tables (Block) and its form of the file
// (Form); the file's frame, the padding of its lines (50 in the banners and
// rules, 23 in the end blocks, 40 in the requests) and the label lines are
// shared. DefaultXY.Tmp is the comment-free copy that card group 12 reads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/cards/unit_labels.h"

namespace cards {

enum class YLabel { Stress, Strain, Moment, Force, Displacement, Velocity, Acceleration };

// One section of a request: its heading line and its columns, "A<col>"
// active (a card) or "c<col>" a comment.
struct Section {
  const char* line;
  const char* pairs;
};

// Layout switches of a request.
enum : unsigned {
  kStar = 1,     // a "*" line after the last columns
  kStrain = 2,   // element factor card "    1.0    1.0    100."
  kCard126 = 4,  // node requests: the "* Card 12.3.6" line
  kTauCot = 8,   // column 23 named "TAU-COT." (else "TAU-OCT.")
};

struct Block {
  int ndpg;
  std::vector<Section> sections;
  unsigned layout;
  YLabel y;
};

// The continuum requests the families share: stresses 2 to 4 (1), the
// principal stresses (2), pressure, fluid pressure and deviatoric stress
// (3, KF 0) or pressure and deviatoric stress (3b, KF not 0), and the
// volumetric and octahedral strains (5).
extern const Block CONTINUUM_1, CONTINUUM_2, CONTINUUM_3, CONTINUUM_3B, CONTINUUM_5;
// C1 to C5 of a continuum element with the fluid switch KF (C3 by KF) and
// the family's strain request C4; the stress path C6 follows them.
std::vector<const Block*> continuum_blocks(int kf, const Block& c4);
// The truss requests of every family: stress (1), strain (2), force (3).
extern const Block TRUSS_1, TRUSS_2, TRUSS_3;
// The requests of the plane families (2D and PX): the in-plane strains of a
// continuum element (4), the beam stresses, strains, forces and moment (1 to
// 4) and the in-plane skeleton displacements of a node.
extern const Block PLANE_CONTINUUM_4, PLANE_BEAM_1, PLANE_BEAM_2, PLANE_BEAM_3, PLANE_BEAM_4,
    PLANE_DISPLACEMENT;

// Labels of the history-record columns, by column number (column 1 is the
// time).
using Columns = std::map<int, const char*>;

// What a family's file has of its own besides its requests.
struct Form {
  std::string plot2d_values;  // the card of the PLOT-2D end block (card 11.1)
  // Card lines padded to the width of the comment lines around them; else
  // each card stands as written (its fields only, the titles 80 or 40).
  bool padded_cards = true;
  int path_stars = 3;  // "*" lines before the stress path's "* Card 12.1"
  // The X and Y label lines padded like the cards; else each is its text
  // and unit field.
  bool padded_labels = true;
  // The family's own column catalogue; null: the shared one.
  const Columns* element_columns = nullptr;
  const Columns* node_columns = nullptr;
};

class DefaultPostFile {
 public:
  // Opens ..\DefaultXY.Pos on UNIT (status UNKNOWN) with the labels U.
  DefaultPostFile(int unit, const UnitLabels& u, Form form);

  void plot2d_part();
  void element_banner();
  void node_banner();
  void plotxy_end();
  // An element (card group 12.2) or node (12.3) request of one member with IPLOT 0.
  void request(bool element, int number, const Block& b);
  // The stress path of a continuum element: one curve of columns 8 and 14.
  void stress_path(int number);
  // The requests of BLOCKS for element NUMBER, then its stress path when
  // PATH (a continuum element).
  void element_requests(int number, const std::vector<const Block*>& blocks, bool path);

  // Closes ..\DefaultXY.Pos and writes DefaultXY.Tmp, its comment-free copy,
  // through units POST and TPOST (closed before and after). Title lines go
  // into the copy also when they begin with '*' (else the copy's requests
  // would lose their title record).
  void finish(int post_unit, int tpost_unit);

 private:
  void line(const std::string& text, std::size_t width = 40, bool title = false);
  void card(const std::string& text, std::size_t width = 40);
  void label(const std::string& text, std::size_t width = 40);
  void banner(std::initializer_list<const char*> texts, bool note);
  void end_block(const char* end, const char* card, const char* names, const char* values);
  void head(bool element, int number, const char* iplot, int ndpg);
  void pairs(bool element, const Block& b, const char* list);
  void titles(bool element, const std::string& title, std::size_t title_width, const std::string& x,
              std::size_t x_width, const std::string& y);
  std::string y_label(YLabel y) const;

  int unit_;
  Form form_;
  std::string title_, time_, stress_, moment_, force_, length_, veloc_, accel_;
  std::vector<std::size_t> title_lines_;  // records of the file that are title lines
  std::size_t records_ = 0;
};

// Refuses to write ..\DefaultXY.Pos through a symbolic link or over the
// user's own post file (stop 1190, message without location).
void check_default_file();

// What a family's default file asks for: the element and node output lists
// of group 10 with their counts (NHPEL, NHPMT as group 10 left them), and
// the family's requests of one listed element or node.
struct DefaultLists {
  int nel = 0, nnd = 0;
  const std::vector<int>* elements = nullptr;
  const std::vector<int>* nodes = nullptr;
  std::function<void(DefaultPostFile&, int)> element;
  std::function<void(DefaultPostFile&, int)> node;
};

// DEFAULT_XYPLOT: nothing when both counts are 0; else ..\DefaultXY.Pos
// (checked by check_default_file) with the unit labels of UNIT.DAT read
// into U, the PLOT-2D part, the element part when NEL is not 0 and the node
// part when NND is not 0 (each for the first two numbers of its list, none
// when its count is negative), the PLOT-XY end and DefaultXY.Tmp. Returns
// whether the file was written (the default XY-plot flag).
bool write_default_post_file(UnitLabels& u, const Form& form, const DefaultLists& lists);

// What the 2D and 3D files ask for: the output lists with their counts, the
// element requests by the kind tables and the node requests by the highest
// analysis type and the node's fluid codes.
struct KindTableFile {
  int nel = 0, nnd = 0;  // NHPEL, NHPMT
  const std::vector<int>* elements = nullptr;
  const std::vector<int>* nodes = nullptr;
  // ELKIND and ELKF by element number, and the family's blocks of a kind
  // and fluid switch KF.
  const std::vector<std::int8_t>* elkind = nullptr;
  const std::vector<std::int8_t>* elkf = nullptr;
  std::function<std::vector<const Block*>(int kind, int kf)> blocks;
  int type = 0;  // the highest analysis type of the run
  // The node's fluid codes, one table per direction (1: fixed).
  std::vector<const std::vector<std::int8_t>*> fluid;
  const Block* displacement = nullptr;
  const Block* velocity = nullptr;
  const Block* fluid_velocity = nullptr;
  const Block* acceleration = nullptr;
};
// DEFAULT_XYPLOT of the 2D and 3D checkers (write_default_post_file): an
// element gets the blocks of its ELKIND and ELKF, then the stress path when
// it is a continuum element (kind 1); a node gets the displacements, the
// velocities when TYPE > 1, the relative fluid velocities when TYPE is 2
// and its fluid is free in some direction, the accelerations when TYPE > 2.
// A number outside the per-number tables gets no request.
bool write_kind_table_file(UnitLabels& u, const Form& form, const KindTableFile& t);

}  // namespace cards
