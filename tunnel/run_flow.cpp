// The generator's main program: deck name, deck check, read-back with its
// own checks, mesh, derived tables and the four files of the PX input set.
//
// The four files are written to temporaries in the job folder and put in
// the parent folder together at the end (platform::replace_files_together):
// a run that stops on the way leaves the user's earlier set untouched and
// status 1.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tunnel/lumo.h"

namespace tunnel {

namespace {

namespace fs = std::filesystem;

struct OutFile {
  int unit;
  const char* temp;    // in the job folder
  const char* target;  // the name the PX checker reads
};
// The row order matters: run_lumo opens rows 0 to 2 by index and write_header opens row 3, so a
// moved row would send one file's text to another's name.
constexpr OutFile kOut[4] = {
    {kMesUnit, "LUMO_MES.NEW", "..\\LUMO.Mes"},
    {kManUnit, "LUMO_MAN.NEW", "..\\LUMO.Man"},
    {kPosUnit, "LUMO_POS.NEW", "..\\LUMO.Pos"},
    {kHdrUnit, "LUMO_INP.NEW", "..\\LUMO.INP"},
};

// The set of four files: removed unless committed.
class OutputSet {
 public:
  // Does nothing after a commit. Otherwise it drops the temporaries when an exception or an early
  // exit from the scope ends the run, and the files in the parent folder are not touched.
  ~OutputSet() {
    if (committed_) return;
    for (const OutFile& f : kOut) {
      try {
        // A throw that escapes a destructor ends the process, so a failed close is swallowed and
        // the loop still goes on to the other files. The unit is closed before the removal because
        // Windows does not as a rule delete a file that is still open.
        fio::close(f.unit);
      } catch (...) {
      }
      // The error_code form of remove reports a failure instead of throwing, so a temporary that
      // was never created does no harm here.
      std::error_code ec;
      fs::remove(platform::map_path(f.temp), ec);
    }
  }
  // Close the units and put the four files in place together: a run
  // killed on the way leaves the earlier set or the new one, never a mix.
  void commit() {
    // All units are closed first so that buffered text is on disk before the files are read back.
    // The header's unit was already closed by write_header, so this loop relies on a second close
    // being accepted.
    for (const OutFile& f : kOut) fio::close(f.unit);
    std::vector<platform::Replacement> set;
    // All four texts are in memory before the first target is replaced. If one cannot be opened,
    // read_whole throws here, the old set stays as it was and the destructor clears the
    // temporaries.
    for (const OutFile& f : kOut) set.push_back({platform::map_path(f.target), read_whole(platform::map_path(f.temp))});
    platform::replace_files_together(set);
    // The new set is already in place at this point, so a temporary that cannot be removed is
    // ignored rather than turned into a failed run.
    for (const OutFile& f : kOut) {
      std::error_code ec;
      fs::remove(platform::map_path(f.temp), ec);
    }
    // Set last, so that an exception in any step above still leaves the clean-up to the
    // destructor.
    committed_ = true;
  }

 private:
  static std::string read_whole(const fs::path& p) {
    std::string s;
    // Binary mode carries the bytes over unchanged, line ends included. An empty file gives an
    // empty string, not an error.
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (f == nullptr) throw std::runtime_error("cannot read " + p.string());
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
  }
  bool committed_ = false;
};

// Everything the steps of the run share.
struct State {
  float AVAL[500] = {};
  std::string TITLE = std::string(60, ' ');
  int IUNIT = 0, NTALT = 0;
  float HT = 0, HW = 0, YWATER = 0, GAMMAW = 0;
  float QSURF = 0, BSURF = 0, PINT = 0;
  int NPLOAD = 0;
  std::vector<float> QPT, XPT;
  int NLAYER = 0;
  // These arrays count from 0, so layer L is at L - 1, while the Grid tables count from 1 and take
  // the property first: LPROP(2, L) is the second property of layer L.
  float THK[50] = {}, GAM[50] = {}, Ko[50] = {};
  Grid<float, 6, 50> LPROP;
  Shape shape;
  // One type per part of the lining, in the order in which the parts follow each other along
  // LNODE. Type 1 means unlined; types 4, 5, 7 and 8 set LHINGED.
  std::array<int, 3> LNTP{1, 1, 1};
  int NSECT = 0, NSECL = 0;
  Grid<float, 10, 10> LINMAT, SOILMAT;
  int NHINGE = 0;
  std::vector<float> XH, YH;
  std::vector<int> NHNODE;
  bool LINED = false, LHINGED = false;
  MeshArgs m;
  GridXY XC, YC;
  int NCONT = 0, NBEAM = 0, NEXCAV = 0, NSTEP = 0;
  // Each row holds a first element number and the negated length of the run. A row {41, -6} stands
  // for elements 41 to 46; the loops over a run and the plot groups both turn the sign round.
  int32_t LEXC[100][2] = {}, LRING[100][2] = {}, LOUTR[100][2] = {};
  int NLEXC = 0, NLRING = 0, NLOUTR = 0;
  // IBN, JBN and BPART grow together, one entry per beam, so one index serves all three. IHF gets
  // the same length later, in write_files, once the hinge nodes are known.
  std::vector<int> IBN, JBN, IHF, BPART;
  int NSEG[3] = {};
};

// The checks below carry on without a return after this call, so they count on ERROR_MESSAGE not
// coming back, as the [[noreturn]] on refuse_card does.
void error2(const std::string& loc, const std::string& detail) {
  ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(loc), ltext(detail));
}

// A value of card ID, the K-th (1-based) of its kind, that the mesh shows
// to have no meaning: the generator's error exit with the card's line of
// the user's deck (LINES, noted by RDLUMO).
[[noreturn]] void refuse_card(const char* id, const std::vector<std::string>& lines, int k, const std::string& detail) {
  // With K outside the noted lines the text stays empty and the message goes out without its AT
  // part, instead of reading past the vector.
  const std::string at = k >= 1 && static_cast<std::size_t>(k) <= lines.size() ? lines[static_cast<std::size_t>(k - 1)]
                                                                              : std::string();
  ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(std::string(" ERROR IN CARD GROUP ") + id + " "), detail, 999,
                at.empty() ? std::string() : fio::liwrite(" AT " + at));
}

// Reads MESSAGE.TMP from front to back, so the order of the reads is the file's format. The load
// cards are read just for NTALT 2 and 4 and the lining cards just for 3 and 4; in the other cases
// the defaults in State stand, such as PINT 0 for no internal pressure.
void read_deck_values(State& s) {
  fio::open(kBackUnit, "MESSAGE.TMP", fio::Status::Old);
  fio::fread(kBackUnit, "(A60)", s.TITLE);
  fio::lread(kBackUnit, s.IUNIT);
  if (s.IUNIT != 1 && s.IUNIT != 2)
    ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(" ERROR IN CARD GROUP 1.2 "),
                  ltext(" IUNIT = ", s.IUNIT, " IS NOT IMPLEMENTED "));
  fio::lread(kBackUnit, s.NTALT);
  if (s.NTALT < 1 || s.NTALT > 4)
    ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(" ERROR IN CARD GROUP 1.3 "),
                  ltext(" NTALT = ", s.NTALT, " IS NOT IMPLEMENTED "));
  fio::lread(kBackUnit, s.HT, s.HW);
  // The negated comparison refuses a NaN as well; a test for HT <= 0 would let one through. The
  // checks on THK and XPT are written in the same way.
  if (!(s.HT > 0)) error2(" ERROR IN CARD GROUP 1.4 ", " HT IS NOT GREATER THAN  0 ");
  // YWATER is on the same scale as HT: with HT 30 and HW 12 it is 18. An HW of 1.0e20 or more
  // means no water, so GAMMAW becomes 0 whatever the units.
  s.YWATER = s.HT - s.HW;
  s.GAMMAW = s.HW >= 1.0e20f ? 0.0f : (s.IUNIT == 1 ? 0.0361f : 0.001f);

  if (s.NTALT == 2 || s.NTALT == 4) {
    fio::lread(kBackUnit, s.QSURF, s.BSURF);
    if (s.BSURF < 0) error2(" ERROR IN CARD GROUP 2.1 ", " BSURF IS LESS THAN  0 ");
    fio::lread(kBackUnit, s.NPLOAD);
    // The count is checked before the loop, so an oversized one is refused before any load is
    // stored. A negative count skips the loop and is then set to 0 for the later loops and cards.
    if (s.NPLOAD > kMaxPointLoads) error2(" ERROR IN CARD GROUP 2.2 ", " NPLOAD IS GREATER THAN 1000 ");
    for (int k = 1; k <= s.NPLOAD; ++k) {
      float q = 0, x = 0;
      fio::lread(kBackUnit, q, x);
      s.QPT.push_back(q);
      s.XPT.push_back(x);
    }
    if (s.NPLOAD < 0) s.NPLOAD = 0;
    fio::lread(kBackUnit, s.PINT);
  }

  fio::lread(kBackUnit, s.NLAYER);
  // Must come before the loop, which writes into arrays of fixed size.
  if (s.NLAYER > kMaxLayers) error2(" ERROR IN CARD GROUP 3.1   ", " NLAYER IS GREATER THAN 10 ");
  if (s.NLAYER < 0) s.NLAYER = 0;
  float sum = 0;
  for (int L = 1; L <= s.NLAYER; ++L) {
    fio::lread(kBackUnit, s.THK[L - 1], s.GAM[L - 1], s.Ko[L - 1], s.LPROP(1, L), s.LPROP(2, L));
    if (!(s.THK[L - 1] > 0)) error2(" ERROR IN CARD GROUP 3.2 ", " THK IS NOT GREATER THAN  0 ");
    if (s.GAM[L - 1] < 0) error2(" ERROR IN CARD GROUP 3.2 ", " GAM IS LESS THAN  0 ");
    sum += s.THK[L - 1];
  }
  // A sum equal to HT is accepted. Since HT is positive and the sum is 0 without layers, this
  // check also refuses a deck whose NLAYER is 0 or negative.
  if (s.HT > sum) error2(" ERROR IN CARD GROUP 3.2 ", " SUM OF LAYER THICKNESS IS LESS THAN  HT ");

  // The shape has to be known before the lining cards, because RLSEC takes it as an argument.
  RTDIM(s.HT, s.shape);
  s.LNTP = {1, 1, 1};
  if (s.NTALT == 3 || s.NTALT == 4) {
    int nmat = 0;
    RLMAT(nmat, s.LINMAT);
    RLSEC(s.shape, s.LNTP, s.NSECL, s.NSECT);
    fio::lread(kBackUnit, s.NHINGE);
    if (s.NHINGE > kMaxHinges) error2(" ERROR IN CARD GROUP 7.1 ", " NHINGE IS GREATER THAN 500 ");
    if (s.NHINGE < 0) s.NHINGE = 0;
    for (int k = 1; k <= s.NHINGE; ++k) {
      float x = 0, y = 0;
      fio::lread(kBackUnit, x, y);
      s.XH.push_back(x);
      s.YH.push_back(y);
    }
  }
  // Replaces whatever RLSEC put in NSECT. The value is the number of section variants per hinge
  // state, and write_files uses it as the step between MSEC numbers.
  s.NSECT = s.shape.ISHAPE == 1 ? 1 : 3;
  for (int p : s.LNTP) {
    if (p != 1) s.LINED = true;
    if (p == 4 || p == 5 || p == 7 || p == 8) s.LHINGED = true;
  }
  // A lined alternative whose parts are all unlined is the unlined one.
  if (!s.LINED) {
    // Going from 3 to 1 or from 4 to 2 keeps the surface load choice, so NSTEP comes out the same.
    // It does make lining_beams return without beams and write_post pick the unlined label.
    if (s.NTALT == 3) s.NTALT = 1;
    if (s.NTALT == 4) s.NTALT = 2;
  }
}

// Lists the elements of the opening, the ring round it and the outer zone as runs, one run per
// mesh row. Each GETENO call gets the first element, the run length, the step NE to the next row
// and the number of rows, and n moves on by that number of rows.
void element_lists(State& s) {
  const MeshArgs& m = s.m;
  const int NE = m.NCOL - 1;
  const bool flat = m.NFLAT == 1;
  // Without a flat part, half of the NC segments go across and the same half adds to the height.
  // With NC 8 and NW 3 the opening is 8 by 3 elements when flat and 4 by 7 otherwise.
  const int nc = flat ? m.NC : m.NC / 2;
  const int nw = flat ? m.NW : m.NC / 2 + m.NW;
  // R1 and R2 count the element rows above the opening and above the ring. With NTOP 3, NRABOV 2
  // and NRING 2, R2 is 4 and R1 is 6; with NE 20 the opening then starts at element 6 * 20 + 1 =
  // 121.
  const int R1 = m.NTOP - 1 + m.NRABOV + m.NRING;
  const int R2 = m.NTOP - 1 + m.NRABOV;
  const int J = m.NRING;
  const auto at = [&](int r, int c) { return r * NE + c; };
  int n = 0;
  GETENO(s.LEXC + n, at(R1, 1), nc, NE, nw);
  s.NLEXC = n + nw;
  n = 0;
  // The ring is cut into a band above, a strip beside and a band below the opening, so that no
  // element is listed twice. For nc 4, nw 3 and J 2 that is 2 + 3 + 2 = 7 runs with 12 + 6 + 12 =
  // 30 elements, which is 6 by 7 less the 4 by 3 opening.
  GETENO(s.LRING + n, at(R2, 1), nc + J, NE, J);
  n += J;
  GETENO(s.LRING + n, at(R2 + J, nc + 1), J, NE, nw);
  n += nw;
  GETENO(s.LRING + n, at(R1 + nw, 1), nc + J, NE, J);
  n += J;
  s.NLRING = n;
  n = 0;
  // The outer zone is cut in the same way round the ring, so its side strip spans the ring's full
  // height of J + nw + J rows.
  GETENO(s.LOUTR + n, at(m.NTOP - 1, 1), m.NCN - 1, NE, m.NRABOV);
  n += m.NRABOV;
  GETENO(s.LOUTR + n, at(R2, nc + J + 1), m.NCSIDE, NE, J + nw + J);
  n += J + nw + J;
  GETENO(s.LOUTR + n, at(R1 + nw + J, 1), m.NCN - 1, NE, m.NRBELO);
  n += m.NRBELO;
  s.NLOUTR = n;
  // Counts the elements of the opening only; run_lumo adds the beams once they are known.
  s.NEXCAV = nc * nw;
}

void lining_beams(State& s) {
  const MeshArgs& m = s.m;
  // Filled before the early return because write_files works out the starts of the parts from NSEG
  // in every run, with or without beams.
  s.NSEG[0] = m.NC;
  s.NSEG[1] = m.NW;
  s.NSEG[2] = m.NFLAT == 1 ? m.NC : m.NC / 2;
  s.NBEAM = 0;
  if (s.NTALT != 3 && s.NTALT != 4) return;
  int offset = 0;
  for (int p = 0; p < 3; ++p) {
    if (s.LNTP[p] != 1) {
      for (int k = 1; k <= s.NSEG[p]; ++k) {
        // A part with n segments uses n + 1 nodes, and its last node is the first of the next
        // part. With NSEG 4, 3, 4 the parts use LNODE 0 to 4, 4 to 7 and 7 to 11.
        s.IBN.push_back(m.LNODE[offset + k - 1]);
        s.JBN.push_back(m.LNODE[offset + k]);
        s.BPART.push_back(p + 1);
      }
    }
    // Moves on for an unlined part too; otherwise the beams of the next part would be laid on the
    // wrong nodes.
    offset += s.NSEG[p];
  }
  s.NBEAM = static_cast<int>(s.IBN.size());
}

void write_header() {
  fio::open(kHdrUnit, kOut[3].temp, fio::Status::Replace);
  // The names in this text repeat the targets in kOut without their folder, so a renamed target
  // has to be changed in both places.
  fio::fwrite(kHdrUnit,
              "('MESH FILE NAME',/,'  LUMO.Mes    ',/,'MAIN FILE NAME',/,'  LUMO.Man    ',/,'POST FILE NAME',/,"
              "'  LUMO.Pos    ')");
  fio::close(kHdrUnit);
}

// Fills the mesh and main files side by side. The order of the calls is the order of the cards in
// each file, so a moved block moves its card. NSTEP, the element lists and the beams must be ready
// beforehand; hinge nodes, pressure faces and hinge flags are worked out here, each before the
// card that needs it.
void write_files(State& s) {
  MeshArgs& m = s.m;
  const int NCOL = m.NCOL, NROW = m.NROW;
  const int man = kManUnit, mes = kMesUnit;

  fio::fwrite(mes, "(A60)", s.TITLE);
  fio::lwrite(mes, " NUMNP   NCONT   NBEAM   NTRUSS  ");
  fio::fwrite(mes, "(1X,I5,3X,I5,3X,I5,3X,I5,3X,I5)", m.NUMNP, s.NCONT, s.NBEAM, 0);

  fio::fwrite(man, "('*',' CARD 1.1 ',/,'*',' IBATCH   ',/,I5)", 0);
  fio::fwrite(man, "('*',' CARD 2.1 ',/,'*',' TITLE    ',/,A60)", s.TITLE);
  fio::fwrite(man,
              "('*',' CARD 3.1.1                                       ',/,'*',' NMAGE    NSTEP    NPRNT    IQUAD    "
              "DSRNMAX      ',/,4(I5,4X),ES11.3)",
              0, s.NSTEP, 1, 0, 0.0f);
  fio::fwrite(man,
              "('*',' CARD 3.1.2                                       ',/,'*',' MAXCYCL  NFDRIFT  NITER    MNEWRP   "
              "TOLER        ',/,4(I5,4X),ES11.3)",
              1, 1, 1, 1, 1.0e-10f);
  fio::fwrite(man,
              "('*',' CARD 3.1.3                                       ',/,'*',' IRANGE   NTEMP                        "
              "           ',/,2(I5,4X))",
              0, 0);
  fio::fwrite(man, "('*',' CARD 4.1 ',/,'*',' NUMNP    ',/,I5)", m.NUMNP);

  // REMESH is handed YC and TRIMHH the layer thicknesses. The hinge search, the coordinate list
  // and the layer search below read these, so both calls stay ahead of them.
  REMESH(s.YC, m.NRABOV, m.NRBELO, NCOL, m.NTOP, m.NTOP + m.NRABOV - 1, m.NTOP + m.NNEAR - m.NRBELO,
         m.NTOP + m.NNEAR - 1, m.YSURF, s.THK, s.NLAYER);
  TRIMHH(m.YSURF, s.YC(NROW, NCOL), s.NLAYER, s.THK);

  // Hinge nodes: the nearest grid node, the first in node order on a tie.
  s.NHNODE.assign(static_cast<std::size_t>(s.NHINGE), 0);
  for (int k = 0; k < s.NHINGE; ++k) {
    float best = 1.0e32f;
    for (int i = 1; i <= NROW; ++i)
      for (int j = 1; j <= NCOL; ++j) {
        const float dx = s.XC(i, j) - s.XH[k], dy = s.YC(i, j) - s.YH[k];
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
          best = d;
          // Nodes are numbered row by row from 1: with NCOL 21, row 3 and column 5 give 2 * 21 + 5
          // = 47.
          s.NHNODE[k] = (i - 1) * NCOL + j;
        }
      }
  }
  const auto is_hinge = [&](int node) {
    for (int h : s.NHNODE)
      if (h == node) return true;
    return false;
  };
  // A hinge acts at the node of the opening's contour nearest to it (the
  // lining's node there; on an unlined part it has no beam to act on). One
  // whose nearest grid node is off the contour lies away from every lining
  // and would be lost.
  for (int k = 0; k < s.NHINGE; ++k) {
    const int node = s.NHNODE[static_cast<std::size_t>(k)];
    bool on_contour = false;
    for (int r = 0; r < m.NRL; ++r) on_contour = on_contour || m.LNODE[static_cast<std::size_t>(r)] == node;
    if (!on_contour)
      refuse_card("7.2", card_lines().hinges, k + 1,
                  fio::iwrite("(' HINGE ',I0,' IS NEAREST TO NODE ',I0,', OFF THE LINING ')", k + 1, node));
  }

  fio::fwrite(mes,
              "(' ','   NODAL COORDINATES                          ',/,' ','   NODE  IDX  IDY  IDT      XC             YC ')");
  const int starts[3] = {0, s.NSEG[0], s.NSEG[0] + s.NSEG[1]};
  for (int i = 1; i <= NROW; ++i)
    for (int j = 1; j <= NCOL; ++j) {
      const int node = (i - 1) * NCOL + j;
      const int IDX = (j == 1 || j == NCOL) ? 1 : 0;
      const int IDY = i == NROW ? 1 : 0;
      // The order of these steps decides the result. IDT starts at 1, BMDOF is given it for each
      // lined part, column 1 puts it back to 1, and a hinge comes last, so a hinge node in column
      // 1 ends with 0.
      int IDT = 1;
      for (int p = 0; p < 3; ++p)
        if (s.LNTP[p] >= 2) BMDOF(node, IDT, m.LNODE.data() + starts[p], s.NSEG[p] + 1);
      if (j == 1) IDT = 1;
      if (is_hinge(node)) IDT = 0;
      fio::fwrite(mes, "(1X,I6,3I5,2(2X,ES13.6))", node, IDX, IDY, IDT, s.XC(i, j), s.YC(i, j));
    }

  // Elements inside the opening take no internal pressure.
  std::vector<char> exempt(static_cast<std::size_t>(s.NCONT) + 1, 0);
  // The table is indexed by element number, so slot 0 is unused. Without pressure it stays empty,
  // and the face search does not consult it.
  if (s.PINT != 0)
    for (int r = 0; r < s.NLEXC; ++r)
      for (int e = s.LEXC[r][0]; e < s.LEXC[r][0] - s.LEXC[r][1]; ++e)
        if (e >= 1 && e <= s.NCONT) exempt[static_cast<std::size_t>(e)] = 1;

  fio::fwrite(man, "('*',' CARD 5.1 ',/,'*',' NCONT    ',/,I5)", s.NCONT);
  fio::fwrite(man, "('*',' CARD 5.2.1                     ',/,'*',' NCTYPE  NSPTC  IEDOF           ',/,4(I5,2X))", 1,
              0, 0);
  fio::fwrite(man, "('*',' CARD 5.2.2   ',/,'*',' NKOTYPE      YWATER ',/,I5,9X,ES12.5)", 2, s.YWATER);
  WRMAT(s.NLAYER, s.SOILMAT, s.Ko, s.GAMMAW);

  fio::fwrite(mes,
              "(' ','   CONTINUUM ELEMENT INDEX                              ',/,' ','   NEL     I1     I2     I3     I4 "
              "    M5     M6     M7     M8','  MATC     THIC          DEN')");
  // An element and the number of its loaded side, 1 to 4. Side 1 joins I1 and I2, side 2 joins I2
  // and I3, side 3 joins I3 and I4, and side 4 closes the loop.
  struct Face {
    int nel, kp;
  };
  std::vector<Face> faces;
  int nel = 0;
  for (int i = 1; i <= NROW - 1; ++i)
    for (int j = 1; j <= NCOL - 1; ++j) {
      ++nel;
      // The corners run anticlockwise from the upper right, since columns go outwards and rows go
      // down. With NCOL 21 the first element gets 2, 1, 22, 23. The side numbers of the pressure
      // cards depend on this order.
      const int I1 = (i - 1) * NCOL + j + 1, I2 = I1 - 1, I3 = I2 + NCOL, I4 = I1 + NCOL;
      const float ymean = (s.YC(i, j + 1) + s.YC(i, j) + s.YC(i + 1, j) + s.YC(i + 1, j + 1)) / 4.0f;
      const float depth = m.YSURF - ymean;
      // The layer holding the centroid depth, the upper one on a boundary;
      // below the last layer the last layer goes on.
      int MATC = s.NLAYER;
      float top = 0;
      for (int L = 1; L <= s.NLAYER; ++L) {
        // With layers of 10 and 20, a depth of 10 gives layer 1, 10.5 gives layer 2, and 35
        // matches neither and keeps the last layer.
        if (top <= depth && depth <= top + s.THK[L - 1]) {
          MATC = L;
          break;
        }
        top += s.THK[L - 1];
      }
      // The test keeps the index from becoming -1 if there were no layers.
      const float DEN = MATC >= 1 ? s.GAM[MATC - 1] : 0.0f;
      fio::fwrite(mes, "(9(1X,I6),I5,2(2X,ES11.4))", nel, I1, I2, I3, I4, 0, 0, 0, 0, MATC, 1.0f, DEN);
      // A beam lies on the edge between an element inside the opening and one outside. Leaving out
      // the inside one keeps the pressure from being listed on both sides of the same beam.
      if (s.PINT != 0 && !exempt[static_cast<std::size_t>(nel)]) {
        const int fn[4][2] = {{I1, I2}, {I2, I3}, {I3, I4}, {I4, I1}};
        for (int k = 0; k < s.NBEAM; ++k)
          for (int f = 0; f < 4; ++f) {
            const int a = fn[f][0], b = fn[f][1];
            // A beam and a side may run in opposite directions, so both orders of the end nodes
            // count as a match. The break leaves only the loop over the sides; the element can
            // still match another beam.
            if ((a == s.IBN[k] && b == s.JBN[k]) || (a == s.JBN[k] && b == s.IBN[k])) {
              faces.push_back({nel, f + 1});
              break;
            }
          }
      }
    }
  const int NUMEST = static_cast<int>(faces.size());

  fio::lwrite(fio::CONSOLE, " ");
  fio::lwrite(fio::CONSOLE, " NBEAM   = ", s.NBEAM);
  fio::lwrite(fio::CONSOLE, " NUMFACE = ", NUMEST);
  fio::lwrite(fio::CONSOLE, " ");
  // NTALT 2 can carry a PINT although it has no beams, so no side can match. The run goes on and
  // just says so on the console.
  if (s.PINT != 0 && NUMEST == 0)
    fio::lwrite(fio::CONSOLE, " PINT IS NOT APPLIED: THE OPENING HAS NO LINING FACES ");

  fio::fwrite(man, "('*',' CARD 5.5.1 ',/,'*',' NUMEST     ',/,I5)", NUMEST);
  if (NUMEST >= 1) {
    fio::fwrite(man, "('*',' CARD 5.5.2.1 ',/,'*  NEL  KP  KH  KD  PN            P1     P2  ')");
    for (const Face& f : faces)
      fio::fwrite(man, "(1X,I5,3(1X,I3),2X,ES12.5,2(2X,F5.2))", f.nel, f.kp, 1, 0, s.PINT, 0.0f, 0.0f);
  }

  fio::fwrite(man, "('*',' CARD 6.1 ',/,'*',' NBEAM    ',/,I5)", s.NBEAM);
  if (s.NBEAM >= 1) {
    fio::fwrite(man, "('*',' CARD 6.2                 ',/,'*',' NBTYPE  NSPTB  NBLT      ',/,3(I5,2X))", 2, 2, 0);
    fio::fwrite(man,
                "('*',' CARD 6.3.1.1                          ',/,'*',' Ec           Vc           PHI         ',' C  "
                "          K            T           ',' STn          STs   ',/,1X,8(ES12.5,1X))",
                s.LINMAT(1, 1), s.LINMAT(2, 1), s.LINMAT(3, 1), s.LINMAT(4, 1), s.LINMAT(5, 1), s.LINMAT(6, 1),
                s.LINMAT(7, 1), s.LINMAT(8, 1));
    fio::fwrite(man,
                "('*',' CARD 6.3.1.2                      ',/,'*',' Es           Vs           SIGMAs  ',/,1X,3(ES12.5,"
                "1X))",
                s.LINMAT(1, 2), s.LINMAT(2, 2), s.LINMAT(3, 2));
    fio::fwrite(man,
                "('*',' CARD 6.3.1.3                      ',/,'*',' Er           Vr           SIGMAr  ',/,1X,3(ES12.5,"
                "1X))",
                s.LINMAT(1, 3), s.LINMAT(2, 3), s.LINMAT(3, 3));
    // The section cards wait in BEAMSP.TMP, which run_lumo opened before the deck was read. The
    // rewind goes back to its first record, and NSECL from RLSEC says how many to copy as they
    // are.
    fio::rewind(kBeamUnit);
    for (int k = 0; k < s.NSECL; ++k) fio::write_record(man, fio::read_record(kBeamUnit));

    // Hinge flags from each beam's own end nodes.
    s.IHF.assign(static_cast<std::size_t>(s.NBEAM), 0);
    // The flag is 1 for a hinge at the first end, 2 at the second and 3 at both.
    if (s.NHINGE > 0)
      for (int k = 0; k < s.NBEAM; ++k) s.IHF[k] = (is_hinge(s.IBN[k]) ? 1 : 0) + (is_hinge(s.JBN[k]) ? 2 : 0);
    fio::fwrite(mes, "(' ','   BEAM ELEMENT INDEX   ',/,' ','   NEL      I      J     MSEC   NODEK ')");
    for (int k = 0; k < s.NBEAM; ++k) {
      const int b = s.NSECT == 1 ? 1 : s.BPART[k];
      // MSEC joins the hinge flag and the part. With NSECT 3, a beam of part 2 hinged at its
      // second end gets 2 * 3 + 2 = 8; with NSECT 1 it gets 2 * 1 + 1 = 3. Beam numbers carry on
      // after the last continuum element.
      fio::fwrite(mes, "(5(1X,I6))", s.NCONT + k + 1, s.IBN[k], s.JBN[k], s.IHF[k] * s.NSECT + b, 0);
    }
  }

  fio::fwrite(man, "('*',' CARD 7.1 ',/,'*',' NTRUSS   ',/,I5)", 0);
  WREAD(s.NTALT, s.NCONT, s.NBEAM, s.LEXC, s.NLEXC, s.NEXCAV, 1);
  fio::fwrite(man, "('*',' CARD 9.1            ',/,'*',' NFDL   FRX    FRY   ',/,I5,2X,2(F5.2,2X))", 1, 0.0f, -1.0f);
  fio::fwrite(man, "('*',' CARD 9.2 ',/,'*',' NUMMCH   ',/,I5)", 0);

  // Surface nodal loads on the nodes of row 1.
  std::vector<float> NODLD(static_cast<std::size_t>(NCOL) + 1, 0.0f);
  const auto XS = [&](int j) { return s.XC(1, j); };
  // Shares a load between the two nodes beside it by the lever rule. For nodes at 0 and 10, a load
  // of 100 at 4 puts 60 on the first and 40 on the second. The second share is taken as the rest,
  // to keep the total. A load right on an inner node falls in the interval before it and goes
  // wholly to that node.
  const auto split = [&](float P, float x) {
    for (int j = 1; j <= NCOL - 1; ++j)
      if (XS(j) <= x && x <= XS(j + 1)) {
        const float L = XS(j + 1) - XS(j), d = XS(j + 1) - x;
        const float pj = d / L * P;
        NODLD[j] += pj;
        NODLD[j + 1] += P - pj;
        return true;
      }
    return false;
  };
  // A point load acts on the surface, from the symmetry line (XPT 0) to
  // the side boundary; off it, it would be lost.
  for (int k = 0; k < s.NPLOAD; ++k) {
    if (!(s.XPT[k] >= 0 && s.XPT[k] <= XS(NCOL)))
      refuse_card("2.2-1", card_lines().point_loads, k + 1,
                  fio::iwrite("(' XPT = ',E12.5,' is past the side at ',E12.5)", s.XPT[k], XS(NCOL)));
    split(s.QPT[k], s.XPT[k]);
  }
  if (s.QSURF != 0) {
    float B = s.BSURF;
    // A width of 0, or one past the side, means the whole surface. The cut also makes sure that
    // the loop below finds an interval for B.
    if (B == 0 || B >= XS(NCOL)) B = XS(NCOL);
    for (int jB = 1; jB <= NCOL - 1; ++jB)
      if (XS(jB) <= B && B <= XS(jB + 1)) {
        // Each full strip before B acts at its own middle, then the part strip up to B does. With
        // nodes at 0, 10 and 20, QSURF 2 and B 15, the strips carry 20 and 10, and the nodes get
        // 10, 17.5 and 2.5, which add up to 2 * 15.
        for (int k = 1; k <= jB - 1; ++k)
          split((XS(k + 1) - XS(k)) * s.QSURF, XS(k) + (XS(k + 1) - XS(k)) / 2.0f);
        split((B - XS(jB)) * s.QSURF, XS(jB) + (B - XS(jB)) / 2.0f);
        // A B that falls on an inner node fits two intervals; without the break the load would be
        // added twice.
        break;
      }
  }
  int NNZ = 0;
  for (int j = 1; j <= NCOL; ++j)
    if (NODLD[j] != 0) ++NNZ;
  // With pressure but no nodal load, one entry of value 0 is still counted, so that the load
  // history cards below are written.
  const int NLOAD = NNZ >= 1 ? NNZ : (s.PINT != 0 ? 1 : 0);
  fio::fwrite(man, "('*',' CARD 10.1 ',/,'*',' NLOAD     ',/,I5)", NLOAD);
  if (NLOAD >= 1) {
    fio::fwrite(man, "('*',' CARD 10.2                   ',/,'*',' NODE   IDOF   LHNO   CINT   ')");
    if (NNZ >= 1) {
      // The minus sign makes a positive load act downwards, as y grows upwards.
      for (int j = 1; j <= NCOL; ++j)
        if (NODLD[j] != 0) fio::fwrite(man, "(3(I5,2X),ES12.5)", j, 2, 1, -NODLD[j]);
    } else {
      fio::fwrite(man, "(3(I5,2X),ES12.5)", 1, 1, 1, 0.0f);
    }
    fio::fwrite(man, "('*',' CARD 10.3       ',/,'*',' NUMLH  NUMSP    ',/,2(I5,2X))", 1, 4);
    fio::fwrite(man, "('*',' CARD 10.4       ',/,'*',' STEP         Ci1')");
    // These four points go with the 4 on card 10.3. The factor is 0 up to step 3 and 1 from step 4
    // on, so the loads come in with the fourth step.
    fio::fwrite(man, "(4(ES12.5,1X))", 0.0f, 0.0f);
    fio::fwrite(man, "(4(ES12.5,1X))", 3.0f, 0.0f);
    fio::fwrite(man, "(4(ES12.5,1X))", 4.0f, 1.0f);
    fio::fwrite(man, "(4(ES12.5,1X))", 1001.0f, 1.0f);
  }
  fio::fwrite(man, "('*',' CARD 10.5.1 ',/,'*',' NHPEL       ',/,I5)", 0);
  fio::fwrite(man, "('*',' CARD 10.6.1 ',/,'*',' NHPMT       ',/,I5)", 0);
  fio::fwrite(man, "('*',' CARD 10.7.1 ',/,'*',' NTIME       ',/,I5)", s.NSTEP);
  if (s.NSTEP >= 1) {
    fio::fwrite(man, "('*',' CARD 10.7.2 ',/,'*',' LIST OF STEPS ')");
    std::vector<int32_t> steps;
    for (int k = 1; k <= s.NSTEP; ++k) steps.push_back(k);
    fio::fwrite(man, "(10(I5,1X))", steps);
  }
  fio::fwrite(man, "('*',' END OF DATA ')");
}

// Writes the plot requests one after another, each with its full set of cards; the small lambdas
// hold the cards they share. It needs the element lists, the beams and the final NSTEP and NTALT.
void write_post(State& s) {
  const MeshArgs& m = s.m;
  const int pos = kPosUnit;
  const char* label = (s.NTALT == 3 || s.NTALT == 4) ? "$MODIFIEDLABL2$" : "$MODIFIEDLABL1$";
  const auto card11 = [&](int nptype) { fio::fwrite(pos, "('*',' CARD 11.1  ',/,'*',' NPTYPE     ',/,I5)", nptype); };
  const auto label_line = [&] { fio::fwrite(pos, "(A15,A60)", std::string_view(label), s.TITLE); };
  const auto time_block = [&] {
    fio::fwrite(pos, "('*',' TIME            ')");
    // NSTEP is 3 or 4, so one or two times are written. This has to agree with NLTIME below, which
    // is NSTEP - 2.
    if (s.NSTEP == 3) fio::fwrite(pos, "(F6.2,2X,F6.2)", 3.0f);
    else fio::fwrite(pos, "(F6.2,2X,F6.2)", 3.0f, 4.0f);
  };
  const auto groups = [&](const int32_t (*list)[2], int n) {
    // Turns the stored negative length positive again: a row {41, -6} is written as 41, 6, 1, 1.
    for (int k = 0; k < n; ++k) fio::fwrite(pos, "(4(I6,1X))", list[k][0], -list[k][1], 1, 1);
  };
  const auto node_list = [&] { fio::fwrite(pos, "(10(I6,1X))", fio::arr(m.LNODE.data(), static_cast<std::size_t>(m.NRL))); };
  const int NLTIME = s.NSTEP - 2;

  // 1: mesh plot with the layer boundaries.
  card11(1);
  fio::fwrite(pos, "('*',' CARD 11.2.1 ')");
  label_line();
  fio::fwrite(pos, "('*',' CARD 11.2.2  ',/,'*',' IUNIT        ',/,I5)", s.IUNIT);
  fio::fwrite(pos, "('*',' CARD 11.2.4  ',/,'*',' IMODE        ',/,I5)", 1);
  fio::fwrite(pos, "('*',' CARD 11.2.5  ',/,'*',' NGROUP       ',/,I5)", 0);
  fio::lwrite(pos, "$ADDEDOPTIONALPLOT$");
  fio::fwrite(pos, "(10I5)", 2 * s.NLAYER + 5);
  fio::fwrite(pos, "(10I5)", 4);
  WROPT7(m.RMESH, s.IUNIT, s.NLAYER, m.IMESH1, m.YSURF, s.THK, m.NCOL, s.XC, s.YC);
  trace::WDEBUG(23, 1);

  // 2: deformed shape along the tunnel boundary.
  card11(3);
  fio::fwrite(pos, "('*',' CARD 11.4.1  ')");
  label_line();
  fio::fwrite(pos, "('*',' CARD 11.4.2  ',/,'*',' IUNIT        ',/,I5)", s.IUNIT);
  fio::fwrite(pos, "('*',' CARD 11.4.4     ',/,'*',' NLTIME  TIMEREF ',/,I5,4X,ES12.5)", NLTIME, 0.0f);
  time_block();
  USTS_PL(m.NRL, m.LNODE.data(), 3);
  USPL_END();
  trace::WDEBUG(24, 1);

  // 3, 4: principal stresses in the ring, then ring and outer zone.
  for (int req = 0; req < 2; ++req) {
    card11(2);
    fio::fwrite(pos, "('*',' CARD 11.3.1  ')");
    label_line();
    fio::fwrite(pos, "('*',' CARD 11.3.2  ',/,'*',' IUNIT        ',/,I5)", s.IUNIT);
    fio::fwrite(pos, "('*',' CARD 11.3.4      ',/,'*',' NLTIME  TIMEREF  ',/,I5,4X,ES12.5)", NLTIME, 0.0f);
    time_block();
    // The count must equal the rows that groups writes below: the ring alone in the first pass,
    // the ring and the outer zone in the second.
    const int ngroup = req == 0 ? s.NLRING : s.NLRING + s.NLOUTR;
    fio::fwrite(pos,
                "('*',' CARD 11.3.5                        ',/,'*',' NGROUP  IAVG  ISCRIN IMESH  IPSTRS ',/,I5,3X,4(I5,"
                "2X))",
                ngroup, 1, 1, 0, 0);
    fio::fwrite(pos, "('*',' CARD 11.3.6                ',/,'*','  NSS    NEE    NIC    NNN  ')");
    groups(s.LRING, s.NLRING);
    if (req == 1) groups(s.LOUTR, s.NLOUTR);
    fio::fwrite(pos, "('*',' CARD 11.3.7  ',/,'*',' NRL          ',/,I5)", m.NRL);
    fio::fwrite(pos, "('*',' CARD 11.3.8  ',/,'*',' NODE ...     ')");
    node_list();
    trace::WDEBUG(static_cast<float>(25 + req), 1);
  }

  // 5 to 7: contours.
  const int ncts[3] = {26, 28, 23};
  for (int req = 0; req < 3; ++req) {
    card11(6);
    fio::fwrite(pos, "('*',' CARD 11.7.1  ')");
    label_line();
    fio::fwrite(pos, "('*',' CARD 11.7.2  ',/,'*',' IUNIT        ',/,I5)", s.IUNIT);
    fio::fwrite(pos, "('*',' CARD 11.7.4      ',/,'*',' NLTIME  TIMEREF  ',/,I5,4X,ES12.5)", NLTIME, 0.0f);
    time_block();
    fio::fwrite(pos, "('*',' CARD 11.7.5      ',/,'*',' NCTS             ',/,I5)", ncts[req]);
    fio::fwrite(pos,
                "('*',' CARD 11.7.6                                     ',/,'*',' DELTA          IRES   IRGP   IENL   "
                "RX          RY',/,1X,ES11.4,3X,3(I5,2X),2(ES11.3,1X))",
                0.0f, 0, 0, 0, 0.0f, 4.0f);
    fio::fwrite(pos, "('*',' CARD 11.7.7     ',/,'*',' NGROUP          ',/,I5)", s.NLRING + s.NLOUTR);
    fio::fwrite(pos, "('*',' CARD 11.7.8                ',/,'*','  NSS    NEE    NIC    NNN  ')");
    groups(s.LRING, s.NLRING);
    groups(s.LOUTR, s.NLOUTR);
    fio::fwrite(pos, "('*',' CARD 11.7.7  ',/,'*',' NRL          ',/,I5)", m.NRL);
    fio::fwrite(pos, "('*',' CARD 11.7.8  ',/,'*',' NODE ...     ')");
    node_list();
    trace::WDEBUG(static_cast<float>(27 + req), 1);
  }

  // 8 to 16: beam results.
  if (s.NBEAM >= 1) {
    // The two extra requests depend on the lining types read with the sections, not on the hinge
    // cards, so NHINGE alone does not bring them in.
    const int last = s.LHINGED ? 9 : 7;
    for (int nbts = 1; nbts <= last; ++nbts) {
      card11(4);
      fio::fwrite(pos, "('*',' CARD 11.5.1  ')");
      label_line();
      fio::fwrite(pos, "('*',' CARD 11.5.2  ',/,'*',' IUNIT        ',/,I5)", s.IUNIT);
      fio::fwrite(pos, "('*',' CARD 11.5.4      ',/,'*',' NLTIME  TIMEREF  ',/,I5,4X,ES12.5)", NLTIME, 0.0f);
      time_block();
      fio::fwrite(pos, "('*',' CARD 11.5.5  ',/,'*',' NBTS         ',/,I5)", nbts);
      fio::fwrite(pos, "('*',' CARD 11.5.6  ',/,'*',' NBGROUP      ',/,I5)", 1);
      fio::fwrite(pos, "('*',' CARD 11.5.7.1  ',/,'*',' NBLIST         ',/,I5)", 0);
      // The same numbers as in the mesh file: with 600 continuum elements and 11 beams the range
      // is 601 to 611.
      fio::fwrite(pos, "('*',' CARD 11.5.7.2  ',/,'*',' NFBEAM NLBEAM  ',/,2(I6,1X))", s.NCONT + 1, s.NCONT + s.NBEAM);
      fio::fwrite(pos, "('*',' CARD 11.5.8  ',/,'*',' NRL          ',/,I5)", 0);
      trace::WDEBUG(static_cast<float>(29 + nbts), 1);
    }
  }

  PLOT_2D();
  PLOT_XY();
  PLOT_FEMAP();
  trace::WDEBUG(41, 1);
}

}  // namespace

void run_lumo() {
  // The state holds large fixed arrays, so it is kept on the heap rather than the stack.
  auto sp = std::make_unique<State>();
  State& s = *sp;
  handoff::set_status_file(kStatusFile);
  trace::OPEN_DEBUG_FILE("C:\\GRUV\\KV\\KVDATA\\DEBUG\\Lumo.dat", "Lumo.deb");
  trace::WDEBUG(1, 1);
  fio::open(kBeamUnit, "BEAMSP.TMP", fio::Status::Replace);
  s.NSECL = 0;
  s.m.MXNODE = 2000;
  s.m.MXBAND = 500000;
  s.m.MXDIV = 100;

  // The deck's name: from the console in run mode 1, else from TFNAME.TMP.
  int mode = 0;
  fio::open(kNameUnit, "C:\\GRUV\\KV\\KVDATA\\MANUAL.DAT", fio::Status::Old);
  fio::lread(kNameUnit, mode);
  fio::close(kNameUnit);
  std::string deck(132, ' ');
  if (mode == 1) {
    fio::fwrite(fio::CONSOLE, "(A\\)", " Type input file name for LUMO : ");
    fio::fread(fio::CONSOLE, "(A)", deck);
  } else {
    fio::open(kNameUnit, "TFNAME.TMP", fio::Status::Old);
    fio::rewind(kNameUnit);
    fio::fread(kNameUnit, "(A132)", deck);
    fio::close(kNameUnit);
  }

  trace::WDEBUG(2, 1);
  RDLUMO(deck, "MESSAGE.TMP", s.AVAL);
  trace::WDEBUG(3, 1);
  read_deck_values(s);
  // Stands after read_deck_values because that may change NTALT. Alternatives 2 and 4 get a fourth
  // step, the one in which the surface loads act.
  s.NSTEP = (s.NTALT == 1 || s.NTALT == 3) ? 3 : 4;

  trace::WDEBUG(7, 1);
  // Created only after the deck has passed its checks and before the first temporary is opened, so
  // an exception from here on removes whatever was written.
  OutputSet out;
  write_header();
  fio::open(kMesUnit, kOut[0].temp, fio::Status::Replace);
  fio::open(kManUnit, kOut[1].temp, fio::Status::Replace);
  fio::open(kPosUnit, kOut[2].temp, fio::Status::Replace);

  MeshArgs& m = s.m;
  m.HT = s.HT;
  m.HALFW = s.shape.HALFW;
  m.HCROWN = s.shape.HCROWN;
  m.HALFWI = s.shape.HALFWI;
  m.HWALL = s.shape.HWALL;
  m.HINVERT = s.shape.HINVERT;
  m.ISHAPE = s.shape.ISHAPE;
  m.NLAYER = s.NLAYER;
  m.THK = s.THK;
  if (!MESH(m, s.XC, s.YC))
    ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(" ERROR IN MESH GENERATION "),
                  ltext(" THE MESH DOES NOT FIT THE NODE AND BAND CAPACITY "), 4);
  trace::WDEBUG(8, 1);
  CHNGM(s.NLAYER, s.LPROP, s.SOILMAT);
  // A mesh of 31 rows and 21 columns of nodes has 30 * 20 = 600 elements.
  s.NCONT = (m.NROW - 1) * (m.NCOL - 1);
  element_lists(s);
  lining_beams(s);
  // Has to follow both calls above: element_lists sets NEXCAV afresh and lining_beams sets NBEAM.
  // WREAD gets the sum.
  s.NEXCAV += s.NBEAM;

  write_files(s);
  trace::WDEBUG(22, 1);
  write_post(s);
  // Comes after the last write to any of the files and before END_PROG reports status 0, so
  // success is reported only once the new set is in place.
  out.commit();

  trace::close_debug();
  handoff::END_PROG(kStatusUnit, 0);
}

}  // namespace tunnel
