// The tunnel section generator LumoPre: tunnel description deck in, the PX
// input set ..\LUMO.INP, ..\LUMO.Mes, ..\LUMO.Man and ..\LUMO.Pos out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tunnel/geometry.h"
#include "tunnel/mesh.h"
#include "tunnel/units.h"

namespace tunnel {

inline constexpr const char* kStatusFile = "C:\\GRUV\\KV\\KVDATA\\LUMO.DAT";

// Table limits of the deck values.
inline constexpr int kMaxLayers = 10, kMaxPointLoads = 1000, kMaxHinges = 500;

// The shape and lining data of RTDIM and RLSEC.
struct Shape {
  int ISHAPE = 0;
  float HALFW = 0, HCROWN = 0, HALFWI = 0, HWALL = 0, HINVERT = 0;
  std::array<float, 3> OOX{}, OOY{};  // centres of curvature; 1.0E30 = straight
};

// ERROR_MESSAGE: the generator's input-error exit: ERROR.TMP with the banner
// and the two 60-character texts, the hand-off, status 1, stop CODE (999).
[[noreturn]] void ERROR_MESSAGE(int iunit, int istu, std::string_view text1, std::string_view text2,
                                int code = 999, std::string_view text3 = {});
// A 60-character text made by a list-directed internal write of its parts.
std::string ltext(std::string_view a);
std::string ltext(std::string_view a, int v, std::string_view b);

// Value count of card 6.k.2 by lining type; -1 for a type that does not exist.
int lining_values(int lntp);

// RDLUMO: read and count-check the deck, write the checked deck.
void RDLUMO(std::string_view deck, std::string_view checked, float* AVAL);
// The user's deck lines ("<deck> line N") of the point-load cards 2.2-1 and
// the hinge cards 7.2, in deck order, noted by RDLUMO for the checks that
// need the mesh.
struct CardLines {
  std::vector<std::string> point_loads, hinges;
};
CardLines& card_lines();

// RTDIM: read cards 4.1 and 4.2 back from unit 2, check them against HT
// and each other, reduce the shape to its generic values.
void RTDIM(float HT, Shape& s);
// RLSEC: read group 6 back four times (one per hinge variant), write the
// section records to BEAMSP.TMP (unit 33), count the lines.
void RLSEC(const Shape& s, std::array<int, 3>& LNTP, int& NSECL, int& NSECT);

// Card writers.
void RLMAT(int& nmat, Grid<float, 10, 10>& LINMAT);
void CHNGM(int NLAYER, const Grid<float, 6, 50>& LPROP, Grid<float, 10, 10>& SOILMAT);
void TRIMHH(float top, float cut, int& NLAYER, float* THK);
void WRMAT(int nmat, const Grid<float, 10, 10>& SOILMAT, const float* Ko, float GAMMAW);
void WREAD(int NTALT, int NBEFORE, int NBEAM, const int32_t (*LEXC)[2], int NLEXC, int NFAD, int KSTEP);
void WROPT7(float RMESH, int IUNIT, int NLAYER, int first_label, float top, const float* THK, int NCOL,
            const GridXY& XC, const GridXY& YC);
void USTS_PL(int npt, const int32_t* nodes, int nblocks);
void USPL_END();
void PLOT_2D();
void PLOT_XY();
void PLOT_FEMAP();

// The generator's main program (after the status file is set).
void run_lumo();

}  // namespace tunnel
