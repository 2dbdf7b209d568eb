// A reader of GVPXIP.DAT that walks the file read by read as the PX solver
// reads it: every read starts a new record, takes its values list-directed
// (continuing over further lines when the record has too few, passing over
// the rest of the last line), in the order the solver's readers go. It
// counts the values to the last record, checks that nothing follows the
// closing 0, and checks what the solver trusts the file to hold (node
// numbers once each, element numbers in their blocks, corners, traction
// rows, channel and bar-set sizes, load nodes).
#pragma once

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

struct GvpxipSummary {
  int numnp = 0, ncont = 0, nbeam = 0, ntruss = 0, numest = 0, iactiv = 0, nummch = 0, nload = 0;
  int ijoint = 0, nmatc = 0, nbody = 0, nrbar = 0, nbarset = 0;
  long long values = 0;   // values read, the title counted as one
  long long records = 0;  // lines consumed
  std::string title;
  std::vector<int> node_list;   // record 17 as written (the user's numbers)
  std::vector<int> node_map;    // the renumbering table (IJOINT 1)
  std::vector<std::vector<double>> continuum;  // the 15 values of each continuum record
};

// One object serves one read(): the line position and the collected channels are not reset. Data
// goes through values(), which moves the position, so the order of calls is the order of records
// and one read too many or too few shifts everything after it.
class GvpxipReader {
 public:
  explicit GvpxipReader(const std::string& text) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines_.push_back(l);
  }

  GvpxipSummary read() {
    GvpxipSummary s;
    // The helpers count values and look up limits through this pointer, so it has to be set before
    // head() makes the first read.
    s_ = &s;
    head(s);
    nodes(s);
    if (s.ijoint == 1) {
      for (double v : values(s.numnp)) s.node_map.push_back(as_int(v));
      std::vector<int> m = s.node_map;
      // A sorted permutation has i + 1 at index i, so a repeat, gap or outside number shows up as
      // a mismatch: 1, 3, 1 sorts to 1, 1, 3 and fails at index 1. The copy leaves the map in file
      // order.
      std::sort(m.begin(), m.end());
      for (int i = 0; i < s.numnp; ++i)
        if (m[static_cast<std::size_t>(i)] != i + 1) fail("the node map is no permutation of 1 to NUMNP");
    }
    elements(s);
    for (int i = 0; i < s.iactiv; ++i) {
      const auto a = values(4);
      const int e = as_int(a[0]);
      if (e < 1 || e > numel()) fail("activity element outside 1 to NUMEL");
      // Channels named here and in the beam records can only be collected, as the channel block
      // comes after the loads. The check waits until loads() has filled channels_, and 0 passes as
      // no channel.
      channels_used_.push_back(as_int(a[3]));
    }
    materials(s);
    loads(s);
    for (int c : channels_used_)
      if (c != 0 && !channels_.count(c)) fail("history channel " + std::to_string(c) + " is not in the channel block");
    if (as_int(values(1)[0]) != 0) fail("the closing record is not 0");
    // Lines of nothing but spaces may follow the closing 0, and they are not counted in records.
    for (std::size_t k = at_; k < lines_.size(); ++k)
      if (lines_[k].find_first_not_of(' ') != std::string::npos) fail("a record follows the closing 0");
    s.records = static_cast<long long>(at_);
    return s;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t at_ = 0;
  GvpxipSummary* s_ = nullptr;
  int mxmch_ = 0, jmax_ = 0, nbfx_ = 0, nbfy_ = 0, nmatc_ = 0, nstep_ = 0, numlh_ = 0, numsp_ = 0;
  std::set<int> channels_;
  std::vector<int> channels_used_;

  // Elements are numbered in one run, continuum first, then beams, then trusses: with 10, 2 and 3
  // of them the beams are 11 to 12 and the trusses 13 to 15.
  int numel() const { return s_->ncont + s_->nbeam + s_->ntruss; }
  // The position has already moved past the line just taken, so it is the 1-based number of that
  // line.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("GVPXIP.DAT line " + std::to_string(at_) + ": " + what);
  }
  // Cuts toward zero without complaint; it serves records read as reals, while ints() rejects a
  // fraction first.
  static int as_int(double v) { return static_cast<int>(v); }
  // One list-directed read of n values.
  std::vector<double> values(int n) {
    std::vector<double> v;
    // An empty read takes no line at all, so a count of 0 leaves the position where it was.
    if (n <= 0) return v;
    while (static_cast<int>(v.size()) < n) {
      if (at_ >= lines_.size()) fail("end of file in a read of " + std::to_string(n) + " values");
      std::string l = lines_[at_++];
      std::replace(l.begin(), l.end(), ',', ' ');
      std::istringstream in(l);
      // The size test comes before the extraction, so text after the last wanted value is never
      // parsed. Asking for 8 from lines of 5 and 6 values takes 5 and then 3, and the next read
      // starts on the line after.
      for (std::string item; static_cast<int>(v.size()) < n && in >> item;) {
        char* end = nullptr;
        const double d = std::strtod(item.c_str(), &end);
        // The whole item must be a number: strtod stops at the D of 1.0D5, and that is refused
        // rather than cut to 1.0.
        if (end == item.c_str() || *end != '\0') fail("not a number: " + item);
        v.push_back(d);
      }
    }
    s_->values += n;
    return v;
  }
  std::vector<int> ints(int n) {
    std::vector<int> r;
    for (double d : values(n)) {
      if (d != std::trunc(d)) fail("an integer value holds a fraction");
      r.push_back(as_int(d));
    }
    return r;
  }
  void node_ok(int n, bool zero_ok) const {
    if ((n == 0 && zero_ok) || (n >= 1 && n <= s_->numnp)) return;
    fail("node number " + std::to_string(n) + " outside 1 to NUMNP");
  }

  void head(GvpxipSummary& s) {
    ints(1);
    if (at_ >= lines_.size()) fail("no title");
    s.title = lines_[at_++];
    // The title is taken as a raw line, not through values(), so its one value is added by hand.
    ++s.values;
    const auto r3 = ints(8);
    nstep_ = r3[3];
    const auto r4 = values(8);
    s.iactiv = as_int(r4[1]);
    s.nummch = as_int(r4[4]);
    const auto r5 = values(6);
    const int irange = as_int(r5[0]);
    s.numest = as_int(r5[1]);
    mxmch_ = as_int(r5[3]);
    jmax_ = as_int(r5[4]);
    if (s.numest < 0 || s.numest > 3000) fail("NUMEST outside 0 to 3000");
    values(2);
    if (irange > 0) {
      const int n = ints(1)[0];
      if (n > 100) fail("more than 100 ranges");
      for (int i = 0; i < n; ++i) values(2);
    }
    const auto r8 = ints(6);
    s.numnp = r8[0];
    s.ntruss = r8[1];
    s.nbeam = r8[2];
    s.ncont = r8[3];
    s.nbody = r8[4];
    s.nrbar = r8[5];
    const auto r9 = ints(5);
    s.nmatc = nmatc_ = r9[0];
    s.nbarset = r9[1];
    s.nload = r9[2];
    s.ijoint = r9[4];
    values(3);
    const auto r11 = ints(2);
    numlh_ = r11[0];
    numsp_ = r11[1];
    const auto r12 = values(5);
    nbfx_ = as_int(r12[3]);
    nbfy_ = as_int(r12[4]);
    // Each of these records is in the file only when its flag is positive; reading it regardless
    // would swallow the next record.
    if (nbfx_ > 0) values(6);
    if (nbfy_ > 0) values(6);
    const auto r15 = ints(5);
    if (r15[1] > 0) ints(r15[1]);
    if (r15[2] > 0) s.node_list = ints(r15[2]);
    if (r15[4] > 1000) fail("more than 1000 output steps");
    if (r15[4] > 0) ints(r15[4]);
  }

  void nodes(GvpxipSummary& s) {
    std::vector<bool> seen(static_cast<std::size_t>(s.numnp) + 1, false);
    for (int i = 0; i < s.numnp; ++i) {
      const auto v = values(8);
      const int n = as_int(v[0]);
      // The range test comes first and keeps the index inside the table. With NUMNP records, all
      // in range and none repeated, every node number is present once.
      if (n < 1 || n > s.numnp || seen[static_cast<std::size_t>(n)]) fail("node record " + std::to_string(n) + " out of range or repeated");
      seen[static_cast<std::size_t>(n)] = true;
    }
  }

  void elements(GvpxipSummary& s) {
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < s.numest; ++i) rows.push_back(values(8));
    // For each element, the 1-based place of its first traction row (0 for none) and its number of
    // rows. Rows on elements 5, 5, 7 give first[5] = 1 and first[7] = 3, while 5, 7, 5 fails at
    // the third row.
    std::vector<int> first(static_cast<std::size_t>(s.ncont) + 1, 0), count(first.size(), 0);
    for (int i = 0; i < s.numest; ++i) {
      const int e = as_int(rows[static_cast<std::size_t>(i)][0]), side = as_int(rows[static_cast<std::size_t>(i)][1]);
      if (e < 1 || e > s.ncont) fail("traction row on no continuum element");
      if (side < 1 || side > 4) fail("traction side outside 1 to 4");
      if (count[static_cast<std::size_t>(e)]++ == 0) first[static_cast<std::size_t>(e)] = i + 1;
      else if (as_int(rows[static_cast<std::size_t>(i - 1)][0]) != e) fail("the traction rows of an element do not stand together");
      if (count[static_cast<std::size_t>(e)] > 4) fail("more than four traction rows on one element");
    }
    for (int e = 1; e <= s.ncont; ++e) {
      const auto v = values(15);
      s.continuum.push_back(v);
      // A negative number still has to match the place in the block and its values are kept, but
      // its nodes, material and traction pointer go unchecked.
      if (std::abs(as_int(v[0])) != e) fail("continuum record " + std::to_string(e) + " out of order");
      if (as_int(v[0]) < 0) continue;
      for (int k = 1; k <= 3; ++k) node_ok(as_int(v[static_cast<std::size_t>(k)]), false);
      for (int k = 4; k <= 8; ++k) node_ok(as_int(v[static_cast<std::size_t>(k)]), true);
      // A 0 in place 4 marks a triangle, which has no fourth corner and so no use for place 8.
      if (as_int(v[4]) == 0 && as_int(v[8]) != 0) fail("a triangle with a node in place 8");
      if (as_int(v[9]) < 1 || as_int(v[9]) > nmatc_) fail("material row outside 1 to NMATC");
      if (as_int(v[14]) != first[static_cast<std::size_t>(e)]) fail("first traction row of element " + std::to_string(e));
    }
    for (int i = 1; i <= s.nbeam; ++i) {
      const auto b1 = ints(8);
      if (std::abs(b1[0]) != s.ncont + i) fail("beam record out of order");
      if (b1[0] > 0) {
        node_ok(b1[1], false);
        node_ok(b1[2], false);
      }
      ints(8);
      values(8);
      const auto b4 = values(5);
      // Collected for beams with a negative number too, as all five beam records are read whatever
      // the sign.
      channels_used_.push_back(as_int(b4[0]));
      values(7);
    }
    for (int i = 1; i <= s.ntruss; ++i) {
      const auto t1 = ints(5);
      if (std::abs(t1[0]) != s.ncont + s.nbeam + i) fail("truss record out of order");
      values(4);
      values(5);
      values(6);
      // The two host records exist only for a positive truss number, so the sign decides how many
      // lines are read here, not just what is checked.
      if (t1[0] > 0) {
        node_ok(t1[1], false);
        node_ok(t1[2], false);
        for (int end = 0; end < 2; ++end) {
          const auto h = ints(9);
          if (h[0] < 0 || h[0] > s.ncont) fail("truss host outside the continuum elements");
          for (int k = 1; k <= 8; ++k) node_ok(h[static_cast<std::size_t>(k)], true);
        }
      }
    }
  }

  void materials(GvpxipSummary& s) {
    for (int m = 1; m <= s.nmatc; ++m) {
      if (as_int(values(8)[0]) != m) fail("continuum material row out of order");
      values(5);
    }
    // A second pass over the materials: these records stand together after all the pairs above,
    // not beside them.
    for (int m = 1; m <= s.nmatc; ++m) values(8);
    for (int m = 0; m < s.nbody + s.nrbar; ++m) {
      values(8);
      values(4);
    }
    // Bar sets are read only when there are rigid bars or the like counted in nrbar; with nrbar at
    // 0 a positive nbarset takes no lines.
    if (s.nrbar > 0)
      for (int b = 0; b < s.nbarset; ++b) {
        const int p = ints(1)[0];
        if (p < 0 || p > 5) fail("bar set with more than 5 pairs");
        for (int k = 0; k < p; ++k) values(2);
      }
  }

  void loads(GvpxipSummary& s) {
    // With no loads the step and history records are absent as well, whatever their sizes in the
    // head say.
    if (s.nload > 0) {
      const int numlh = numlh_, numsp = numsp_;
      for (int i = 0; i < s.nload; ++i) {
        const auto l = values(4);
        node_ok(as_int(l[0]), false);
      }
      const auto st = values(numsp);
      // Steps must rise strictly, so equal neighbours fail; the negated test also refuses a NaN,
      // which strtod accepts.
      for (int k = 1; k < numsp; ++k)
        if (!(st[static_cast<std::size_t>(k)] > st[static_cast<std::size_t>(k - 1)])) fail("load steps not increasing");
      // One read for all histories together: 2 histories of 3 steps are 6 values that may run on
      // over lines, with no new record forced between histories.
      values(numlh * numsp);
    }
    for (int m = 0; m < s.nummch; ++m) {
      const int c = ints(1)[0];
      if (c < 1 || c > mxmch_) fail("channel number outside 1 to MXMCH");
      // Kept for the check at the end of read(); a channel number given twice is not refused.
      channels_.insert(c);
      const int n = ints(1)[0];
      if (n < 1 || n > jmax_) fail("channel length outside 1 to JMAX");
      for (int k = 0; k < n; ++k) values(3);
    }
  }
};

}  // namespace e2e
