// Plot requests of contours over the continuum (NPTYPE 6) and of the stress
// state of single elements on the P-Q and octahedral planes (7, which the
// checked deck carries as contour kind 29 with an element list).
#include <string>
#include <vector>

#include "preprocessor/common/unit_labels.h"
#include "preprocessor/mepro3d/plot_requests.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

using plot::U;

namespace {

// Title of a contour kind; `stress` titles carry the bracketed stress label
// as their A9 item.
struct Contour {
  // Either a parenthesised format, when `stress` is set, or plain text for a list-directed write.
  // Null marks a kind that has no title.
  const char* title;
  bool stress;
};

// Covers kinds 2 to 29. Another number comes back with a null title rather than an error here;
// PLOTC reports it when it reaches the title line.
Contour contour(int ncts) {
  switch (ncts) {
    case 2: return {"('Contours of Normal XX Stress ',A9)", true};
    case 3: return {"('Contours of Normal YY Stress ',A9)", true};
    case 4: return {"('Contours of Normal ZZ Stress ',A9)", true};
    case 5: return {"('Contours of Shear XY Stress ',A9)", true};
    case 6: return {"('Contours of Shear YZ Stress ',A9)", true};
    case 7: return {"('Contours of Shear XZ Stress ',A9)", true};
    case 8: return {"('Contours of Mean Pressure ',A9)", true};
    case 9: return {"('Contours of Fluid Pressure ',A9)", true};
    case 10: return {"('Contours of Normal XX Total Stress ',A9)", true};
    case 11: return {"('Contours of Normal YY Total Stress ',A9)", true};
    case 12: return {"('Contours of Normal ZZ Total Stress ',A9)", true};
    case 13: return {"('Contours of Total Mean Pressure ',A9)", true};
    case 14: return {"('Contours of Deviatoric Stress ',A9)", true};
    case 15: return {"Contours of Normal XX Strain ", false};
    case 16: return {"Contours of Normal YY Strain ", false};
    case 17: return {"Contours of Normal ZZ Strain ", false};
    case 18: return {"Contours of Shear XY Strain ", false};
    case 19: return {"Contours of Shear YZ Strain ", false};
    case 20: return {"Contours of Shear XZ Strain ", false};
    case 21: return {"Contours of Volumetric Strain ", false};
    case 22: return {"Contours of Octahedral Shear Strain ", false};
    case 23: return {"('Contours of Octahedral Shear Stress ',A9)", true};
    case 24: return {"Contours of Safety Factor ", false};
    case 25: return {"Contours of Yield Flag ", false};
    case 26: return {"('Contours of Major Principal Stress ',A9)", true};
    case 27: return {"('Contours of Intermediate Principal Stress ',A9)", true};
    case 28: return {"('Contours of Minor Principal Stress ',A9)", true};
    case 29: return {"Stress State on P-Q and Octahedral Plane ", false};
    default: return {nullptr, false};
  }
}

// Kinds without the COMPRESSION legend.
bool no_compression(int ncts) {
  switch (ncts) {
    case 5: case 6: case 7: case 12: case 18: case 19: case 20: case 22: case 23: case 24: case 25: return true;
    default: return false;
  }
}

}  // namespace

// Reads the whole request first, since the deck can be read just once per request while the same
// data go into a block for each selected time. The contour kind comes from the card, not from
// r.nptype, so types 6 and 7 take the same path until kind 29 adds its stress unit.
void PLOTC(PlotRequest& r, const Pass& p) {
  const std::string title = plot::read_title();
  plot::Units u = plot::read_units(2);
  const plot::Times times = plot::read_times(p, plot::Check::Always);
  int ncts = 0;
  fio::lread(U_DECK, ncts);
  float delta = 0, rx = 0, ry = 0;
  int ires = 0, irgp = 0, ienl = 0;
  fio::lread(U_DECK, delta, ires, irgp, ienl, rx, ry);
  const Contour c = contour(ncts);
  // For unit type 4 read_units fills the length label alone. The second label depends on the
  // contour kind, so it has to wait until NCTS is read: the stress unit for stress kinds, a blank
  // for strains, safety factor and the like.
  if (u.read == 4 && c.title != nullptr)
    u.second = {c.stress ? prep::unitlb().ul_stress : std::string(" ")};
  int ngroup = 0;
  fio::lread(U_DECK, ngroup);
  const auto groups = plot::read_groups(ngroup);
  // The sign of NGROUP selects the form of the selection. With -3, read_groups gets a negative
  // count and reads nothing, and three single element numbers are read here; with 3, three group
  // cards were read above and this list stays empty.
  const std::vector<int> listed = ngroup < 0 ? plot::read_list(-ngroup) : std::vector<int>{};
  int nrl = 0;
  fio::lread(U_DECK, nrl);
  // read_list issues its read even for a count of 0, so the test keeps a request without nodes
  // from touching the next card.
  const std::vector<int> nodes = nrl > 0 ? plot::read_list(nrl) : std::vector<int>{};

  for (float t : times.t) {
    plot::open_block(r, 2, u.written, t, times.timeref, " CONTOURING CONTINUUM DATA    ");
    // The kind is written with an offset of 10, so kind 8 goes out as 18.
    fio::fwrite(U, "(10(1X,I6))", ncts + 10, p.numnp, p.ncont, 1, 1, 1, 5);
    fio::fwrite(U, "(7F10.2)", 0.30f, 1.10f, 0.00f, 0.00f, 4.20f, 5.50f, 0.00f);
    fio::fwrite(U, "(F10.2,3I5,2F10.2)", 0.00f, nrl, 0, 0, 0.20f, 0.40f);
    if (ncts == 29) {
      // The stress unit of the planes.
      if (u.written == 1) {
        // Each unit text is preceded by its length: 5 for (psi), 8 for (Kg/cm2), 12 for
        // (StressUnit). A changed text needs its count changed too.
        fio::fwrite(U, "(10I5)", 5);
        fio::fwrite(U, "('(psi)')");
      } else if (u.written == 2) {
        fio::fwrite(U, "(10I5)", 8);
        fio::fwrite(U, "('(Kg/cm2)')");
      } else if (u.written == 3) {
        // Reached for card types 3 and 4 alike, because read_units turns 4 into a written 3; the
        // label then comes from the deck or from the unit table.
        fio::fwrite(U, "(10I5)", u.second.n());
        fio::write_record(U, u.second.text);
      } else {
        fio::fwrite(U, "(10I5)", 12);
        fio::fwrite(U, "('(StressUnit)')");
      }
    }
    // A leading 2 announces single elements and is followed by their number, so -3 writes 2 and 3.
    // write_groups leads with 1, or with 0 when there are no groups.
    if (ngroup < 0) {
      fio::fwrite(U, "(10(1X,I6))", 2, -ngroup);
      plot::write_list(listed);
    } else {
      plot::write_groups(groups);
    }
    if (nrl > 0) plot::write_list(nodes);
    fio::lwrite(U, delta, ires, irgp, ienl, rx, ry);
    plot::legend(1, u.written, 0.9f, u.first);
    if (!no_compression(ncts)) {
      fio::fwrite(U, "(10I5)", 5);
      fio::fwrite(U, "(7F10.2)", 2.2f, 2.8f);
      fio::lwrite(U, "   ");
      fio::lwrite(U, "COMPRESSION");
      fio::lwrite(U, "(POSITIVE)");
    }
    fio::fwrite(U, "(10I5)", 9);
    fio::fwrite(U, "(7F10.2)", 5.05f, 2.0f);
    fio::fwrite(U, "(10I5)", 5);
    // With IENL at 0 this is the same record as plot::scale_line writes; otherwise the upper value
    // is 6.00 instead of .20.
    if (ienl != 0)
      fio::fwrite(U, "('       .00      6.00          ')");
    else
      fio::fwrite(U, "('       .00       .20          ')");
    // The writes below use c.title as a string, so a null title has to be caught before them.
    if (c.title == nullptr) {
      const std::string l = fio::liwrite(" NCTS = ", ncts, " IS NOT AVAILABLE ");
      plot::request_error({l.substr(1), " PLEASE CHECK CARD GROUP 11.7.5   "});
    }
    // Plain titles go out list-directed, stress titles as formats. Only unit type 4 supplies the
    // A9 item; without one, Fortran format rules end the record at the A9 and leave the title text
    // alone.
    if (!c.stress)
      fio::lwrite(U, c.title);
    else if (u.read == 4)
      fio::fwrite(U, c.title, prep::unitlb().ub_stress);
    else
      fio::fwrite(U, c.title);
    plot::time_line(t, u);
    plot::write_title(title);
    plot::frame_record();
    plot::close_block();
  }
}

}  // namespace prep3d
