// Plot requests of the mesh (NPTYPE 1), the principal stresses (2) and the
// deformed shape (3).
#include <array>
#include <string>
#include <vector>

#include "preprocessor/common/unit_labels.h"
#include "preprocessor/mepro3d/plot_requests.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

using plot::U;

namespace {

// The two title lines of the mesh block by IMODE; none for other modes.
void mesh_titles(int imode) {
  // Stays blank for modes that need one title, so both lines are still written.
  const char* first = "     ";
  const char* second = nullptr;
  switch (imode) {
    case 1: case -1: second = " FINITE ELEMENT MESH "; break;
    case 2: second = " FINITE ELEMENT MESHES AND ELEMENT NUMBERS "; break;
    case -2: second = " FINITE ELEMENT MESHES AND NODE NUMBERS "; break;
    case 3:
      first = " F.E. MESHES AND SKELETON BOUNDARY CODES ";
      second = " DEFAULT B.C. (ISX=0, ISY=0, ISZ=0) ";
      break;
    case -3:
      first = " F.E. MESHES AND FLUID BOUNDARY CODES ";
      second = " DEFAULT B.C. (IFX=0, IFY=0, IFZ=0) ";
      break;
    case 4:
      first = " F.E. MESHES AND ROTATIONAL BOUNDARY CODES ";
      second = " DEFAULT B.C. (IRX=1, IRY=1, IRZ=1) ";
      break;
    case -4:
      first = " F.E. MESHES AND SLIP BOUNDARY CODES ";
      second = " DEFAULT B.C. (IEX=1, IEY=1, IEZ=1) ";
      break;
    case 5: second = " F.E. MESHES AND MATERIAL NUMBERS "; break;
    case -5:
      first = " FINITE ELEMENT MESH ";
      second = " NODE AND MATERIAL NUMBERS ";
      break;
    // Leaves before either line is written, which also keeps the null `second` away from lwrite;
    // each case above sets it.
    default: return;
  }
  fio::lwrite(U, first);
  fio::lwrite(U, second);
}

}  // namespace

// The mesh does not change with time, so this request has no time card and gives a single block
// with both time fields at 0. Its cards are read completely before the block is opened.
void PLOTM(PlotRequest& r, const Pass& p) {
  const std::string title = plot::read_title();
  const plot::Units u = plot::read_units(1);
  int imode = 0, ngroup = 0;
  fio::lread(U_DECK, imode);
  fio::lread(U_DECK, ngroup);
  const auto groups = plot::read_groups(ngroup);

  const int numel = p.ncont + p.d.nbeam + p.d.ntruss;
  plot::open_block(r, 2, u.written, 0.0f, 0.0f, " FINITE ELEMENT MESH & ELEMENT NUMBER");
  // Mode 1 is written as 0 and the others unchanged, while mesh_titles below still gets the mode
  // of the card. The element count takes in beams and trusses, unlike the continuum count that
  // PLOTS writes.
  fio::fwrite(U, "(10(1X,I6))", imode == 1 ? 0 : imode, p.numnp, numel, 1, 1, 1, 5);
  fio::fwrite(U, "(7F10.2)", 0.30f, 1.20f, 0.00f, 0.00f, 4.20f, 5.30f, 0.00f);
  fio::fwrite(U, "(F10.2,3I5,2F10.2)", 0.00f, 0, 0, 0, 0.20f, 0.40f);
  plot::write_groups(groups);
  plot::legend(1, u.written, 0.0f, u.first);
  plot::scale_line();
  mesh_titles(imode);
  plot::write_title(title);
  plot::frame_record();
  plot::close_block();
}

// Reads the cards of the request, then repeats the same groups and node list in a block for each
// time that read_times returns.
void PLOTS(PlotRequest& r, const Pass& p) {
  const std::string title = plot::read_title();
  plot::Units u = plot::read_units(2);
  // read_units sets only the length label for unit type 4; the second legend of this plot needs
  // the stress unit.
  if (u.read == 4) u.second = {prep::unitlb().ul_stress};
  const plot::Times times = plot::read_times(p, plot::Check::Always);
  int ngroup = 0, iavg = 0, iscrin = 0, imesh = 0, ipstrs = 0;
  fio::lread(U_DECK, ngroup, iavg, iscrin, imesh, ipstrs);
  const auto groups = plot::read_groups(ngroup);
  int nrl = 0;
  fio::lread(U_DECK, nrl);
  const std::vector<int> nodes = nrl > 0 ? plot::read_list(nrl) : std::vector<int>{};
  // Stands after the last read of the request, so a request that draws nothing still leaves the
  // deck at the next one. Returning earlier would make WPLTFL take the remaining cards for a
  // request header.
  if (iavg == -1) return;

  // IMESH picks 7 or 8 and IPSTRS the sign: both nonzero give -8, both zero give 7.
  int code = imesh != 0 ? 8 : 7;
  if (ipstrs != 0) code = -code;
  for (float t : times.t) {
    plot::open_block(r, 2, u.written, t, times.timeref, " PRINCIPAL STRESS DISTRIBUTION ");
    fio::fwrite(U, "(10(1X,I6))", code, p.numnp, p.ncont, 1, 1, 1, 5);
    fio::fwrite(U, "(7F10.2)", 0.30f, 1.20f, 0.00f, 0.00f, 4.20f, 5.30f, 0.00f);
    // NRL goes out here and the node numbers themselves after the groups, so the count and the
    // list must come from the same read.
    fio::fwrite(U, "(F10.2,3I5,2F10.2)", 0.00f, nrl, iavg, iscrin, 0.20f, 0.40f);
    plot::write_groups(groups);
    if (nrl > 0) plot::write_list(nodes);
    plot::legend(1, u.written, 3.95f, u.first);
    plot::legend(3, u.written, 2.55f, u.second);
    plot::titles_of_block(2, " PRINCIPAL STRESS DISTRIBUTION ", t, u, title);
    fio::fwrite(U, "(10I5)", 9);
    fio::fwrite(U, "(7F10.2)", 5.05f, 1.5f);
    plot::frame_record();
    plot::close_block();
  }
}

// Collects the entries of the request by kind, then writes them for each time. Blocks therefore
// show the kind 1 entries first, whatever their order in the deck, with deck order kept inside
// each kind.
void PLOTD(PlotRequest& r, const Pass& p) {
  const std::string title = plot::read_title();
  const plot::Units u = plot::read_units(1);
  // A first time of 0.0 keeps every time as read.
  const plot::Times times = plot::read_times(p, plot::Check::UnlessFirstIsZero);
  // Entries: kind 1 with five integers, kind 2 with a list; 0 ends them.
  struct Entry {
    // `m` is the list length as read from the card and is written ahead of the list; for kind 1 it
    // is the fixed 5 and is not written.
    int s = 0, m = 0;
    std::vector<int> v;
  };
  std::vector<Entry> kind1, kind2;
  for (;;) {
    int iplot = 0, s = 0;
    // The closing 0 is read as a pair like the other entries, so its card also needs a second
    // value.
    fio::lread(U_DECK, iplot, s);
    if (iplot == 0) break;
    if (iplot == 1) {
      Entry e{s, 5, std::vector<int>(5)};
      fio::lread(U_DECK, e.v);
      // The third integer goes out one lower than on the card: 4 becomes 3.
      e.v[2] -= 1;
      kind1.push_back(std::move(e));
    } else if (iplot == 2) {
      int m = 0;
      fio::lread(U_DECK, m);
      kind2.push_back({s, m, plot::read_list(m)});
    } else {
      const std::string l = fio::liwrite(" IPLOT =", iplot, " IS NOT AVAILABLE");
      plot::request_error({l.substr(1)});
    }
  }

  for (float t : times.t) {
    plot::open_block(r, 3, u.written, t, times.timeref, " DEFORMED SHAPE ");
    fio::fwrite(U, "(10(1X,I6))", 0, p.numnp, 5);
    fio::fwrite(U, "(7F10.2)", 0.70f, 1.70f, 0.00f, 0.00f, 3.20f, 4.80f, 0.00f);
    fio::fwrite(U, "(2F10.2,2I5)", 0.00f, 1.00f, 0, 1);
    for (const Entry& e : kind1) {
      // The middle field only tells whether s is nonzero, so s = -2 gives 1, 1, -2 and s = 0 gives
      // 1, 0, 0.
      fio::fwrite(U, "(10(1X,I6))", 1, e.s != 0 ? 1 : 0, e.s);
      plot::write_list(e.v);
    }
    for (const Entry& e : kind2) {
      // Kind 2 of the deck is written as 3.
      fio::fwrite(U, "(10(1X,I6))", 3, e.s != 0 ? 1 : 0, e.s);
      fio::fwrite(U, "(10(1X,I6))", e.m);
      plot::write_list(e.v);
    }
    // An entry starts with 1 or 3, so a leading 0 marks the end of the entries.
    fio::fwrite(U, "(10I5)", 0, 0, 0);
    plot::legend(1, u.written, 3.8f, u.first);
    // The request reads one label, so both legends share it.
    plot::legend(2, u.written, 2.2f, u.first);
    plot::titles_of_block(1, " DEFORMED SHAPE ", t, u, title);
    plot::frame_record();
    plot::close_block();
  }
}

}  // namespace prep3d
