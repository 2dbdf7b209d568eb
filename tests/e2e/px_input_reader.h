// A reader of a PX input set (header, mesh, main and post file) that walks
// the files card by card the way the PX input checker does: comment lines
// dropped, every card's value count checked by the column rule, counts of
// repeated cards and the choice of the following cards taken from the values
// read, up to the end of each file. It stands in for the checker until that
// program exists, and collects what the geometric checks of the tests need.
#pragma once

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

// Turns the header text and the three files it names into one PxInput, stopping with a CardError
// at the first card that does not fit. A CardStream holds the kept lines of one file and a cursor
// that moves forward as cards are taken, so the order of the calls is itself the file format.
// read_px_input keeps the mesh and main streams open together and moves the mesh stream on when
// the main file reaches the matching group. The detail helpers advance the stream they are given,
// and some add to the current PxPlot. The post file is read last, once both other streams are used
// up.
class CardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The comment-free lines of one file, read as the card routines read them.
class CardStream {
 public:
  // Only '*' in column 1 marks a comment. Blank lines are kept, so a stray one is taken as a card
  // with zero values.
  CardStream(const std::string& name, const std::string& text) : name_(name) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '*') continue;
      lines_.push_back(line);
    }
  }
  bool at_end() const { return pos_ >= lines_.size(); }
  std::size_t left() const { return lines_.size() - pos_; }
  // Throws at the end of the file instead of indexing past it; line(), card() and list() rely on
  // this check.
  const std::string& peek() const {
    if (at_end()) fail("end of file");
    return lines_[pos_];
  }
  std::string line() {
    const std::string& l = peek();
    ++pos_;
    return l;
  }
  // Puts back the line just taken, so it may only follow a read. The test for the optional plot
  // block uses it when the marker is absent.
  void back() { --pos_; }
  // One card with NMIN..NMAX items by the column rule of the card reader.
  std::vector<double> card(const std::string& id, int nmin, int nmax) {
    std::string l = line();
    // Pads or cuts to exactly 132 columns: the loop can index freely, and a short line gains the
    // blank that closes its last item.
    l.resize(132, ' ');
    std::vector<double> v;
    std::string item;
    for (int c = 0; c < 132; ++c) {
      const char ch = l[c];
      // An item is stored only when a separator follows it, and empty items are skipped. In "10,
      // 0.1" the comma stores 10, the blank after it stores nothing, and the padding stores 0.1,
      // giving two values.
      if (ch == ' ' || ch == ',') {
        if (!item.empty()) v.push_back(number(item, id));
        item.clear();
      } else {
        item.push_back(ch);
      }
    }
    // An item reaching column 132 is not counted.
    const int n = static_cast<int>(v.size());
    if (n < nmin || n > nmax)
      fail("card " + id + " has " + std::to_string(n) + " values, not " + std::to_string(nmin) + ".." +
           std::to_string(nmax));
    return v;
  }
  // The value is cut toward zero, so 2.9 reads as 2.
  int icard(const std::string& id) { return static_cast<int>(card(id, 1, 1)[0]); }
  // A list-directed read of N numbers that may run over several lines; the
  // rest of the last line is skipped.
  std::vector<double> list(const std::string& id, int n) {
    std::vector<double> v;
    // With n = 5, the lines "1 2 3" and "4 5 6" give 1 to 5 and both are used up. With n of 0 or
    // less no line is taken. Unlike card(), items are split at white space only, so "1,2" is
    // rejected as not a number.
    while (static_cast<int>(v.size()) < n) {
      std::istringstream in(line());
      std::string item;
      while (static_cast<int>(v.size()) < n && in >> item) v.push_back(number(item, id));
    }
    return v;
  }
  // The noreturn mark lets a function such as dims_of_section end a branch here without returning
  // a value.
  [[noreturn]] void fail(const std::string& what) const {
    throw CardError(name_ + ", comment-free line " + std::to_string(pos_ + 1) + ": " + what);
  }

 private:
  double number(const std::string& s, const std::string& id) const {
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // The whole item must be used by strtod: "1E5" passes, while "3x" or an exponent written with
    // D, as in "1.0D+00", fails.
    if (end == s.c_str() || *end != '\0') fail("card " + id + ": not a number: " + s);
    return d;
  }
  std::string name_;
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

struct PxNode {
  int node, idx, idy, idt;
  double x, y;
};
struct PxElement {
  int nel, n[4], matc;
  double thic, den;
};
struct PxBeam {
  int nel, i, j, msec;
};
struct PxActivity {
  int nel, nac, ndac, mch;
};
struct PxLoad {
  int node, idof, lhno;
  double cint;
};
struct PxFace {
  int nel, kp;
  double pn;
};
// The fields filled depend on nptype: groups by types 1, 2 and 6, nodes by 2, 3, 4 and 6, the beam
// fields by 4 and optional_lines by 1. The others keep their defaults.
struct PxPlot {
  int nptype;
  std::vector<int> groups;  // first, count pairs
  std::vector<int> nodes;
  int nbts = 0, nfbeam = 0, nlbeam = 0;
  int optional_lines = -1;  // lines of the optional block, -1 without one
};

struct PxInput {
  std::string mesh_name, main_name, post_name;
  int numnp = 0, ncont = 0, nbeam = 0, ntruss = 0;
  std::vector<PxNode> nodes;
  std::vector<PxElement> elements;
  std::vector<PxBeam> beams;
  int nstep = 0, nmage = 0;
  double ywater = 0;
  // gammaw gets one entry per material, layer_e only one per material with its own property card,
  // so the two cannot share an index once a material is a copy.
  std::vector<double> gammaw, layer_e;
  std::vector<PxFace> faces;
  int ntns = 0;
  std::vector<int> nstype;
  int nfad = 0, kstep = 0;
  std::vector<PxActivity> activity;
  std::vector<PxLoad> loads;
  std::vector<double> history;
  std::vector<int> steps;
  std::vector<PxPlot> plots;
  std::vector<std::string> post_rest;  // what the checker leaves unread
};

namespace detail {

// Gives the number of values on the dimension card that follows, 0 meaning no such card. Type 16
// has an extra card of six values before its four dimensions; it is read here, which is why the
// stream is passed in.
inline int dims_of_section(int nstype, CardStream& m) {
  switch (nstype) {
    case 1: return 0;
    case 2: case 9: return 2;
    case 3: case 10: return 4;
    case 4: case 15: return 6;
    case 5: return 8;
    case 6: case 11: return 3;
    case 7: case 8: return 7;
    case 19: case 20: return 5;
    case 16: m.card("6.3.2.2.2-1", 6, 6); return 4;
    default: m.fail("NSTYPE " + std::to_string(nstype) + " is not available");
  }
}

// Keeps the first two of the four values of a card, so two groups add four entries to plot.groups.
inline void groups(CardStream& p, int n, PxPlot& plot) {
  for (int g = 0; g < n; ++g) {
    const auto v = p.card("group", 4, 4);
    plot.groups.push_back(static_cast<int>(v[0]));
    plot.groups.push_back(static_cast<int>(v[1]));
  }
}

inline void unit_block(CardStream& p, int labels) {
  const int iunit = p.icard("IUNIT");
  if (iunit < 1 || iunit > 4) p.fail("IUNIT " + std::to_string(iunit));
  // Only unit 3 brings its own labels, each a one-value card and a text line; with labels = 2 that
  // is four more lines.
  if (iunit == 3)
    for (int l = 0; l < labels; ++l) {
      p.icard("label");
      p.line();
    }
}

// The step numbers are read to move past them and are not kept.
inline void step_block(CardStream& p) {
  const auto v = p.card("NLSTEP", 2, 2);
  const int n = static_cast<int>(v[0]);
  if (n < 1) p.fail("NLSTEP below 1");
  p.list("steps", n);
}

inline void node_list(CardStream& p, PxPlot& plot) {
  const int nrl = p.icard("NRL");
  if (nrl > 0)
    for (double d : p.list("nodes", nrl)) plot.nodes.push_back(static_cast<int>(d));
}

}  // namespace detail

// Walk the header text and the three files it names (texts given by name).
template <class ReadFile>
PxInput read_px_input(const std::string& header, ReadFile read) {
  using detail::groups;
  PxInput in;
  {
    std::istringstream h(header);
    std::string label, name;
    // A blank name comes out empty: the first erase clears the string, then npos + 1 wraps to 0,
    // which is a valid position in an empty string.
    const auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(" \r") + 1);
      return s;
    };
    std::getline(h, label);
    std::getline(h, name);
    in.mesh_name = trim(name);
    std::getline(h, label);
    std::getline(h, name);
    in.main_name = trim(name);
    std::getline(h, label);
    std::getline(h, name);
    in.post_name = trim(name);
  }

  // Mesh file: title, labels, counts; the records are read at their place
  // in the main file.
  CardStream mesh(in.mesh_name, read(in.mesh_name));
  mesh.line();
  mesh.line();
  {
    const auto v = mesh.card("counts", 4, 5);
    in.numnp = static_cast<int>(v[0]);
    in.ncont = static_cast<int>(v[1]);
    in.nbeam = static_cast<int>(v[2]);
    in.ntruss = static_cast<int>(v[3]);
  }

  CardStream m(in.main_name, read(in.main_name));
  m.card("1.1", 1, 2);
  m.line();  // title
  {
    const auto v = m.card("3.1.1", 5, 5);
    in.nmage = static_cast<int>(v[0]);
    in.nstep = static_cast<int>(v[1]);
  }
  m.card("3.1.2", 5, 6);
  // A nonzero first value brings the 3.2 cards; they are checked for their value count and
  // dropped.
  const int irange = static_cast<int>(m.card("3.1.3", 2, 2)[0]);
  if (irange != 0) {
    const int n = m.icard("3.2.1");
    for (int k = 0; k < n; ++k) m.card("3.2.2.1", 2, 2);
  }
  // The node loop below runs on the mesh count, so the two files must agree before any record is
  // read.
  if (m.icard("4.1") != in.numnp) m.fail("card 4.1 differs from the mesh counts");
  mesh.line();
  mesh.line();
  for (int k = 0; k < in.numnp; ++k) {
    const auto v = mesh.card("4.2", 6, 8);
    const std::size_t n = v.size();
    // The coordinates are the last two values whatever the card's length: v[4] and v[5] of six,
    // v[6] and v[7] of eight. Values between the third code and x are dropped.
    in.nodes.push_back({static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                        static_cast<int>(v[3]), v[n - 2], v[n - 1]});
  }
  const int ncont = m.icard("5.1");
  if (ncont != in.ncont) m.fail("card 5.1 differs from the mesh counts");
  // Without elements the main file has no further group 5 cards, and the mesh file must not have
  // the two heading lines either, since they are skipped only in here.
  if (ncont > 0) {
    m.card("5.2.1", 3, 3);
    const auto w = m.card("5.2.2", 1, 2);
    in.ywater = w.size() > 1 ? w[1] : 0.0;
    const int ntnc = m.icard("5.3.1");
    for (int s = 0; s < ntnc; ++s) {
      const auto v = m.card("5.3.2.1", 2, 4);
      const int model = static_cast<int>(v[1]);
      const int copy = v.size() > 3 ? static_cast<int>(v[3]) : 0;
      in.gammaw.push_back(v.size() > 2 ? v[2] : 0.0);
      // A copied material has no property card, so reading one would swallow the next material's
      // card. gammaw is filled before this point to keep its one entry per material: three
      // materials with the second a copy give three gammaw entries and two layer_e entries.
      if (copy >= 1) continue;
      if (model == 1) {
        in.layer_e.push_back(m.card("5.3.2.2", 3, 3)[0]);
      } else {
        m.fail("MODELNO " + std::to_string(model) + " is not written by the tunnel generator");
      }
    }
    mesh.line();
    mesh.line();
    for (int k = 0; k < ncont; ++k) {
      const auto v = mesh.card("5.4", 12, 12);
      // Of the eight node columns only the first four are kept; v[5] to v[8] are skipped, and the
      // material number follows in v[9].
      in.elements.push_back({static_cast<int>(v[0]),
                             {static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]),
                              static_cast<int>(v[4])},
                             static_cast<int>(v[9]),
                             v[10],
                             v[11]});
    }
    const auto e = m.card("5.5.1", 1, 2);
    const int numest = static_cast<int>(e[0]);
    for (int k = 0; k < numest; ++k) {
      const auto v = m.card("5.5.2.1", 7, 7);
      in.faces.push_back({static_cast<int>(v[0]), static_cast<int>(v[1]), v[4]});
    }
  }
  const int nbeam = m.icard("6.1");
  if (nbeam != in.nbeam) m.fail("card 6.1 differs from the mesh counts");
  if (nbeam > 0) {
    const int nblt = static_cast<int>(m.card("6.2", 3, 6)[2]);
    if (nblt != 0) m.fail("only the standard section form is written");
    // NMAGE 0 or 2 means two values in each of the three lists below; any other value means 8, 3
    // and 3.
    const int nmat = (in.nmage == 0 || in.nmage == 2);
    m.list("6.3.1.1", nmat ? 2 : 8);
    m.list("6.3.1.2", nmat ? 2 : 3);
    m.list("6.3.1.3", nmat ? 2 : 3);
    in.ntns = m.icard("6.3.2.1");
    for (int s = 0; s < in.ntns; ++s) {
      const auto v = m.card("6.3.2.2.1", 8, 10);
      const int nstype = static_cast<int>(v[3]);
      in.nstype.push_back(nstype);
      // Must come before the dimension card is read, because for type 16 this call takes the card
      // ahead of it.
      const int nd = detail::dims_of_section(nstype, m);
      if (nd > 0) m.card(nstype == 16 ? "6.3.2.2.2-2" : "6.3.2.2.2", nd, nd);
    }
    mesh.line();
    mesh.line();
    for (int k = 0; k < nbeam; ++k) {
      const auto v = mesh.card("6.5", 4, 5);
      in.beams.push_back({static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                          static_cast<int>(v[3])});
    }
  }
  // Even a blank line left at the end of the mesh file counts as a record and fails here.
  if (!mesh.at_end()) mesh.fail("records after the beam records");
  if (m.icard("7.1") != 0) m.fail("the tunnel set has no trusses");
  {
    const auto v = m.card("8.1", 1, 4);
    in.nfad = static_cast<int>(v[0]);
    if (in.nfad != 0) {
      in.kstep = m.icard("8.2");
      for (int k = 0; k < in.nfad; ++k) {
        const auto a = m.card("8.3", 4, 4);
        in.activity.push_back({static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]),
                               static_cast<int>(a[3])});
      }
    }
  }
  {
    const auto v = m.card("9.1", 3, 5);
    // The size is tested first because the fourth and fifth values may be absent; each brings its
    // own card only when above 0.
    if (v.size() > 3 && v[3] > 0) m.card("9.1.1", 6, 6);
    if (v.size() > 4 && v[4] > 0) m.card("9.1.2", 6, 6);
    // Whether these cards exist is decided by NFAD from card 8.1, not by anything in group 9.
    if (in.nfad != 0) {
      const int nummch = m.icard("9.2");
      for (int h = 0; h < nummch; ++h) {
        m.icard("9.3.1");
        const int n = m.icard("9.3.2");
        if (n < 1 || n > 10000) m.fail("NSTMCH out of range");
        for (int r = 0; r < n; ++r) m.card("9.3.3", 3, 3);
      }
    }
  }
  const int nload = m.icard("10.1");
  for (int k = 0; k < nload; ++k) {
    const auto v = m.card("10.2", 4, 4);
    in.loads.push_back({static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), v[3]});
  }
  if (nload != 0) {
    const auto v = m.card("10.3", 2, 2);
    const int numlh = static_cast<int>(v[0]), numsp = static_cast<int>(v[1]);
    if (numlh < 1 || numsp < 1) m.fail("NUMLH or NUMSP below 1");
    // The rows are joined into one flat vector of numlh + 1 values each: NUMLH 2 and NUMSP 3 give
    // nine entries, with row r starting at 3 r. The row width is not stored.
    for (int r = 0; r < numsp; ++r)
      for (double d : m.list("10.4", numlh + 1)) in.history.push_back(d);
  }
  // The three groups share one form, a count and then that many numbers, but only the last list is
  // kept, in steps.
  for (const char* id : {"10.5.1", "10.6.1", "10.7.1"}) {
    const int n = m.icard(id);
    if (n > 0) {
      const auto l = m.list(id, n);
      if (std::string(id) == "10.7.1")
        for (double d : l) in.steps.push_back(static_cast<int>(d));
    }
  }
  if (!m.at_end()) m.fail("cards after group 10");

  // Post file: the PLOT-2D requests, then the PLOT-XY list.
  CardStream p(in.post_name, read(in.post_name));
  // A type of 0 or less closes the requests; if it is missing, the next read throws at the end of
  // the file.
  for (;;) {
    const int nptype = static_cast<int>(p.card("11.1", 1, 3)[0]);
    if (nptype <= 0) break;
    PxPlot plot;
    plot.nptype = nptype;
    p.line();  // title
    switch (nptype) {
      case 1: {
        detail::unit_block(p, 1);
        if (p.icard("11.2.4") > 4) p.fail("IMODE");
        groups(p, p.icard("11.2.5"), plot);
        // Only the text of this line tells whether the optional block is present. Without the
        // marker the line belongs to the next request or is the closing card, so it is put back.
        const std::string l = p.line();
        if (l.substr(0, 20) == " $ADDEDOPTIONALPLOT$") {
          plot.optional_lines = static_cast<int>(p.list("count", 1)[0]);
          for (int k = 0; k < plot.optional_lines; ++k) p.line();
        } else {
          p.back();
        }
        break;
      }
      case 2: {
        detail::unit_block(p, 2);
        detail::step_block(p);
        // The first of the five values is the number of group cards that follow.
        groups(p, static_cast<int>(p.card("11.3.5", 5, 5)[0]), plot);
        detail::node_list(p, plot);
        break;
      }
      case 3: {
        detail::unit_block(p, 1);
        detail::step_block(p);
        // Repeats until ITYPE 0. Type 1 is a single card whose values are dropped; type 2 is a
        // counted node list, and several of them add up in plot.nodes.
        for (;;) {
          const int itype = static_cast<int>(p.card("11.4.5-1", 2, 2)[0]);
          if (itype == 0) break;
          if (itype == 1) {
            p.card("11.4.5-2", 5, 5);
          } else if (itype == 2) {
            const int n = p.icard("11.4.5-2");
            for (double d : p.list("11.4.5-2", n)) plot.nodes.push_back(static_cast<int>(d));
          } else {
            p.fail("ITYPE");
          }
        }
        break;
      }
      case 4: {
        detail::unit_block(p, 2);
        detail::step_block(p);
        plot.nbts = p.icard("11.5.5");
        if (plot.nbts < 1 || plot.nbts > 9) p.fail("NBTS");
        const int ng = p.icard("11.5.6");
        if (ng < 1 || ng > 330) p.fail("NBGROUP");
        for (int g = 0; g < ng; ++g) {
          const int nblist = p.icard("11.5.7.1");
          if (nblist > 1) p.fail("NBLIST");
          // NBLIST 0 gives a first and last beam, and a later range replaces an earlier one.
          // Otherwise a counted beam list follows, which is read and dropped.
          if (nblist == 0) {
            const auto v = p.card("11.5.7.2", 2, 2);
            plot.nfbeam = static_cast<int>(v[0]);
            plot.nlbeam = static_cast<int>(v[1]);
          } else {
            p.list("beams", p.icard("11.5.7.3"));
          }
        }
        detail::node_list(p, plot);
        break;
      }
      case 6: {
        detail::unit_block(p, 2);
        detail::step_block(p);
        const int ncts = p.icard("11.7.5");
        if (ncts < 2 || ncts > 29) p.fail("NCTS");
        p.card("11.7.6", 6, 6);
        groups(p, p.icard("11.7.7"), plot);
        detail::node_list(p, plot);
        break;
      }
      default: p.fail("NPTYPE " + std::to_string(nptype) + " is not written by the tunnel generator");
    }
    in.plots.push_back(plot);
  }
  for (;;) {
    // The first 12.1 card has to be 0; any other value throws, so the loop never goes round twice.
    if (p.icard("12.1") == 0) break;
    p.fail("the tunnel set has no PLOT-XY requests");
  }
  while (!p.at_end()) in.post_rest.push_back(p.line());
  return in;
}

}  // namespace e2e
