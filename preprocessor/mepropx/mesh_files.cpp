// The mesh of the model as a text file for plotting: MeshFile.Mes (switch
// not 0) or PlotMesh.Mes (switch 0).
#include "preprocessor/mepropx/mesh_files.h"

#include <cstddef>

#include "common/records/record.h"
#include "runtime/fio/fio.h"

namespace preppx {

// Prints the model held in State as a text table: a head, the nodes, then the elements kind by
// kind. Rows are found by number alone, because number_elements has put continuum elements first,
// beams next and trusses last, and its counts tell where each block begins. It must therefore run
// after the numbering, and it prints the coordinates as they stand at the call.
void WMESH(int sw, const State& s) {
  fio::open(U_SIDE, sw != 0 ? "MeshFile.Mes" : "PlotMesh.Mes", fio::Status::Unknown);
  std::string title = s.title;
  // Pads or cuts the title to the 60 columns of its record.
  title.resize(60, ' ');
  fio::fwrite(U_SIDE, "(A60)", title);
  fio::lwrite(U_SIDE, " NUMNP   NCONT   NBEAM   NTRUSS  ");
  // A six-digit NUMNP (product codes 7 and 8) widens the record's fields
  // (I5 rule): the counts stay separated values, not asterisks.
  records::write_i5(U_SIDE, "(1X,I5,4(3X,I5))", s.numnp, s.ncont, s.nbeam, s.ntruss);
  fio::lwrite(U_SIDE, "    NODAL COORDINATES ");
  fio::lwrite(U_SIDE, "   NODE  IDX  IDY  IDT  IEX  IEY       XC            YC ");
  for (int n = 1; n <= s.numnp; ++n) {
    const auto k = static_cast<std::size_t>(n);
    const auto& c = s.code[k];
    fio::fwrite(U_SIDE, "(1X,I6,5I5,1X,2(E13.6,1X))", n, int{c[0]}, int{c[1]}, int{c[2]}, int{c[3]}, int{c[4]}, s.x[k],
                s.y[k]);
  }
  constexpr const char* REC = "(9(1X,I6),I5,2(E11.4,1X))";
  // Kinds below 1 cover both the cards with a negative element number and the gaps that
  // number_elements filled.
  auto active = [&](int e) { return s.ieltyp[static_cast<std::size_t>(e)] >= 1; };
  if (s.ncont > 0) {
    fio::lwrite(U_SIDE, "    CONTINUUM ELEMENT INDEX ");
    fio::fwrite(U_SIDE,
                "('    NEL     I1     I2     I3     I4     M5     M6     M7     M8','  MATC   THIC','        DEN')");
    for (int e = 1; e <= s.ncont; ++e) {
      const auto& w = s.ielnod[static_cast<std::size_t>(e)];
      const auto& t = s.thden[static_cast<std::size_t>(e)];
      if (active(e))
        fio::fwrite(U_SIDE, REC, e, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], t[0], t[1]);
      else
        fio::fwrite(U_SIDE, REC, -e, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f);
    }
  }
  auto members = [&](int first, int count, const char* h1, const char* h2) {
    if (count <= 0) return;
    fio::fwrite(U_SIDE, h1);
    fio::fwrite(U_SIDE, h2);
    for (int e = first; e < first + count; ++e) {
      const auto& w = s.ielnod[static_cast<std::size_t>(e)];
      if (active(e))
        fio::fwrite(U_SIDE, REC, e, w[0], w[1], w[2], w[3]);
      else
        fio::fwrite(U_SIDE, REC, -e, 0, 0, 0, 0);
    }
  };
  // With 100 continuum elements and 20 beams, the beams are 101 to 120 and the trusses start at
  // 121.
  members(s.ncont + 1, s.nbeam, "('    BEAM ELEMENT INDEX  ')", "('    NEL     I      J     MSEC    NODEK ')");
  members(s.ncont + s.nbeam + 1, s.ntruss, "('    TRUSS ELEMENT INDEX ')", "('    NEL     I      J     MATT    NODEK ')");
  fio::lwrite(U_SIDE, "    0");
  fio::lwrite(U_SIDE, "    0");
  fio::close(U_SIDE);
}

}  // namespace preppx
