// Plot requests of beam (NPTYPE 4) and truss (5) results: section-force or
// axial-quantity diagrams along chains of nodes, drawn in the plane of the
// request from the node coordinates of MeshFile.Mes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "preprocessor/common/unit_labels.h"
#include "preprocessor/mepro3d/plot_requests.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

using plot::U;

namespace {

// Counts the chains of the groups and those of the node list together.
constexpr int MAX_CHAINS = 331;
// A chain runs over at most 330 elements: their first nodes and the last
// element's second node.
constexpr int MAX_CHAIN_NODES = 331;

struct Quantity {
  const char* title;
  // code14 goes into the position record ahead of the frame, code18 is the axis code of the legend
  // that carries the second label.
  int code14, code18;
};

// Truss requests arrive with q already mapped to 1, 7 or 8, so only the title of quantity 1
// differs between the two member types. Numbers outside 1 to 9 give a null title, which PLOTB
// rejects.
Quantity quantity(int q, bool truss) {
  switch (q) {
    case 1: return {truss ? " AXIAL FORCE " : " THRUST ", 2, 5};
    case 2: return {" SHEAR IN MEMBER Y DIRECTION ", 5, 5};
    case 3: return {" SHEAR IN MEMBER Z DIRECTION ", 5, 5};
    case 4: return {" TORQUE ", 6, 8};
    case 5: return {" BENDING MOMENT ABOUT MEMBER Y AXIS ", 3, 4};
    case 6: return {" BENDING MOMENT ABOUT MEMBER Z AXIS ", 3, 4};
    case 7: return {" AXIAL STRESS ", 2, 7};
    case 8: return {" AXIAL STRAIN ", 4, 6};
    case 9: return {"  ", 0, 0};
    default: return {nullptr, 0, 0};
  }
}

// The projected coordinates of every node, from the node lines of
// MeshFile.Mes: coordinate |IHOR| across, |IVER| up, negated for a
// negative axis number. XP[n], YP[n] for node n; [0] stays 0.
void project(const Pass& p, const PlotRequest& r, std::vector<float>& xp, std::vector<float>& yp) {
  const int numnp = p.numnp;
  xp.assign(static_cast<std::size_t>(numnp) + 1, 0.0f);
  yp.assign(xp.size(), 0.0f);
  // Turns an axis number into an index of c[] and forces it into range: -3 gives 2, 1 gives 0, and
  // 0 also gives 0.
  auto axis = [](int a) { return std::clamp(std::abs(a), 1, 3) - 1; };
  // Closing and reopening puts the read at the top of the file, wherever an earlier use left the
  // unit.
  fio::close(U_MESH);
  fio::open(U_MESH, "MESHFILE.MES", fio::Status::Old);
  // Five records stand ahead of the node lines.
  for (int i = 0; i < 5; ++i) fio::read_record(U_MESH);
  for (int i = 0; i < numnp; ++i) {
    int n = 0, codes[12];
    float c[3];
    fio::lread(U_MESH, n, fio::arr(codes, 12), fio::arr(c, 3));
    if (n < 1 || n > numnp) {
      const std::string l = fio::liwrite(" NODE NUMBER", n, "IS OUTSIDE 1 TO", numnp);
      plot::request_error({" ERROR IN MeshFile.Mes ", l.substr(1)});
    }
    float x = c[axis(r.ihor)], y = c[axis(r.iver)];
    if (r.ihor < 0) x = -x;
    if (r.iver < 0) y = -y;
    // Stored by node number, so the order of the lines does not matter; a node without a line
    // keeps 0.
    xp[static_cast<std::size_t>(n)] = x;
    yp[static_cast<std::size_t>(n)] = y;
  }
  fio::close(U_MESH);
}

// One element group: a range NFBEAM..NLBEAM or a list of elements.
struct Group {
  // 0 means the range first..last; any other value means that `list` holds the elements, and it
  // may be empty once the projected length has filtered it.
  int nblist = 0;
  int first = 0, last = 0;
  std::vector<int> list;
};

}  // namespace

// Serves both member types; r.nptype picks the quantity numbers, record codes and card names in
// messages. The node projection comes first because the groups are filtered by projected length
// while their cards are read. Filtered groups and node chains are then complete before the first
// block, and each output time repeats them unchanged.
void PLOTB(PlotRequest& r, const Pass& p) {
  const bool truss = r.nptype == 5;
  const int count = truss ? p.d.ntruss : p.d.nbeam;
  const int numel = p.ncont + p.d.nbeam + p.d.ntruss;
  std::vector<float> xp, yp;
  project(p, r, xp, yp);

  const std::string title = plot::read_title();
  plot::Units u = plot::read_units(2);
  const plot::Times times = plot::read_times(p, plot::Check::Always);
  int q = 0, ngroup = 0;
  fio::lread(U_DECK, q);
  // The truss card numbers its quantities 1 to 3, mapped here to the shared numbers 1, 7 and 8: a
  // card value of 2 becomes 7, axial stress. Other values become 0, which has no title and ends in
  // the NTTS message.
  if (truss) q = q == 1 ? 1 : q == 2 ? 7 : q == 3 ? 8 : 0;
  fio::lread(U_DECK, ngroup);
  if (u.read == 4) {
    // The second label follows the quantity; other quantities leave it empty.
    const prep::UnitLb& ul = prep::unitlb();
    if (!truss && q >= 1 && q <= 3) u.second = {ul.ul_force};
    else if (!truss && q >= 4 && q <= 6) u.second = {ul.ul_moment};
    else if (truss && q == 1) u.second = {ul.ul_force};
    else if (truss && q == 7) u.second = {ul.ul_stress};
    else if (truss && q == 8) u.second = {" "};
  }

  // Hands back the number it checked, so that it can wrap an argument and the check comes before
  // the element table is indexed.
  auto element = [&](int e) {
    if (e < 1 || e > numel) {
      const std::string l = fio::liwrite(" ELEMENT NUMBER", e, "IS OUTSIDE 1 TO", numel);
      plot::request_error({truss ? " ERROR IN CARD GROUP 11.6.7 " : " ERROR IN CARD GROUP 11.5.7 ", l.substr(1)});
    }
    return e;
  };
  auto node = [&](int e, int word) { return ielcon(p.w, e, word); };
  // The projected length of an element from its first two nodes (node
  // numbers of the element table lie in 0..NUMNP).
  auto kept = [&](int e) {
    // An element seen end-on has no length in the drawing. One running from (0,0,0) to (0,0,3),
    // drawn on axes 1 and 2, gives dx = dy = 0 and is left out.
    const auto i = static_cast<std::size_t>(node(e, 1)), j = static_cast<std::size_t>(node(e, 2));
    const float dx = xp[j] - xp[i], dy = yp[j] - yp[i];
    return std::sqrt(dx * dx + dy * dy) >= 1e-20f;
  };
  auto capacity_error = [&](const char* what) {
    plot::request_error({truss ? " ERROR IN CARD GROUP 11.6 " : " ERROR IN CARD GROUP 11.5 ", what});
  };

  // Groups, filtered by projected length, and their chains.
  std::vector<Group> groups(static_cast<std::size_t>(std::max(ngroup, 0)));
  std::vector<std::vector<int>> chains;
  for (Group& g : groups) {
    fio::lread(U_DECK, g.nblist);
    // Last element named on the card, kept even if the filter drops it, so that a group with
    // nothing left can still supply one node.
    int lastel = 0;
    if (g.nblist != 0) {
      int m = 0;
      fio::lread(U_DECK, m);
      std::vector<int> listed = plot::read_list(m);
      for (int e : listed)
        if (kept(element(e))) g.list.push_back(e);
      if (!listed.empty()) lastel = listed.back();
    } else {
      fio::lread(U_DECK, g.first, g.last);
      // Both ends are checked before the loop, which would not visit them if first lay above last.
      element(g.first);
      lastel = element(g.last);
      std::vector<int> in_range;
      bool dropped = false;
      for (int e = g.first; e <= g.last; ++e) {
        if (kept(element(e))) in_range.push_back(e);
        else dropped = true;
      }
      // A range with a gap can't be written as first and last any more: 4 to 7 without 5 becomes
      // the list 4, 6, 7. An unbroken range stays a range.
      if (dropped) {
        g.nblist = 1;
        g.list = std::move(in_range);
      }
    }
    std::vector<int> chain;
    if (g.nblist == 0) {
      // The first node of each element plus the second node of the last: elements 1-2, 2-3 and 3-4
      // give 1, 2, 3, 4. This follows the member only if the elements are named end to end.
      for (int e = g.first; e <= g.last; ++e) chain.push_back(node(e, 1));
      chain.push_back(node(g.last, 2));
    } else if (!g.list.empty()) {
      for (int e : g.list) chain.push_back(node(e, 1));
      chain.push_back(node(g.list.back(), 2));
    } else if (lastel != 0) {
      chain.push_back(node(lastel, 2));
    }
    if (static_cast<int>(chain.size()) > MAX_CHAIN_NODES)
      capacity_error(" A NODE CHAIN OF THE REQUEST HAS MORE THAN 331 NODES ");
    // Pushed even when empty, so that chains and groups have equal counts after this loop; the
    // node list below relies on that.
    chains.push_back(std::move(chain));
  }
  int nrl = 0;
  fio::lread(U_DECK, nrl);
  if (nrl >= 1) {
    for (int n : plot::read_list(nrl)) {
      // Equal counts mean that no node has been taken yet, so the first one opens a chain whatever
      // its sign. After that a negative number opens the next: 3, 5, -8, 9 gives the chains 3, 5
      // and 8, 9.
      if (chains.size() == groups.size() || n < 0) chains.emplace_back();
      chains.back().push_back(std::abs(n));
      if (static_cast<int>(chains.back().size()) > MAX_CHAIN_NODES)
        capacity_error(" A NODE CHAIN OF THE REQUEST HAS MORE THAN 331 NODES ");
    }
  }
  if (static_cast<int>(chains.size()) > MAX_CHAINS) capacity_error(" THE REQUEST HAS MORE THAN 331 NODE CHAINS ");

  const Quantity qt = quantity(q, truss);
  for (float t : times.t) {
    plot::open_block(r, truss ? -1 : 1, u.written, t, times.timeref, " SECTION FORCES  ");
    fio::fwrite(U, "(10(1X,I6))", -1, p.numnp, 5);
    fio::fwrite(U, "(7F10.2)", 1.00f, 1.70f, 0.00f, 0.00f, 3.00f, 4.20f, 0.00f);
    fio::fwrite(U, "(2F10.2,2I5)", 0.00f, 1.00f, 0, 1);
    for (const auto& c : chains) {
      fio::fwrite(U, "(10I5)", 3, 0, 0);
      fio::fwrite(U, "(10(1X,I6))", static_cast<int>(c.size()));
      plot::write_list(c);
    }
    // Zeros in place of another 3, 0, 0 end the chain records.
    fio::fwrite(U, "(10I5)", 0, 0, 0);
    plot::legend(1, u.written, 3.95f, u.first);
    plot::scale_line();
    if (qt.title == nullptr) {
      const std::string l = fio::liwrite(truss ? " NTTS = " : " NBTS = ", q, " IS NOT AVAILABLE");
      plot::request_error({l.substr(1)});
    }
    fio::lwrite(U, qt.title);
    plot::time_line(t, u);
    plot::write_title(title);
    fio::fwrite(U, "(10I5)", 3);
    fio::fwrite(U, "(I5,2F10.2)", qt.code14, 5.0f, 5.4f);
    plot::frame_record();
    fio::fwrite(U, "(10I5)", 2);
    // q is the mapped number here, so a truss stress request goes out as 7, not as the 2 of its
    // card.
    fio::fwrite(U, "(10(1X,I6))", count, truss ? 0 : 3, 2, q, ngroup);
    for (const Group& g : groups) {
      fio::fwrite(U, "(10(1X,I6))", g.nblist);
      // Uses the filtered form: a group stripped of its elements writes a count of 0 and no
      // element lines.
      if (g.nblist != 0) {
        fio::fwrite(U, "(10(1X,I6))", static_cast<int>(g.list.size()));
        for (int e : g.list) fio::fwrite(U, "(10(1X,I6))", e);
      } else {
        fio::fwrite(U, "(10(1X,I6))", g.first, g.last);
      }
    }
    plot::legend(qt.code18, u.written, 2.55f, u.second);
    fio::fwrite(U, "(10I5)", 9);
    fio::fwrite(U, "(7F10.2)", 5.05f, 1.5f);
    plot::close_block();
  }
}

}  // namespace prep3d
