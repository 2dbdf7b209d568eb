// Card writers of the main and post files and the small steps on the deck
// values: lining materials, soil materials, the layer cut at the mesh
// bottom, the excavation cards and the fixed plot blocks.
#include "runtime/fio/fio.h"
#include "tunnel/lumo.h"

namespace tunnel {

// Each read takes one record into one column, so column i holds the value pair of lining material
// i. The rest of the table is zero.
void RLMAT(int& nmat, Grid<float, 10, 10>& LINMAT) {
  LINMAT.v.fill(0.0f);
  nmat = 3;
  fio::lread(kBackUnit, LINMAT(1, 1), LINMAT(2, 1));
  fio::lread(kBackUnit, LINMAT(1, 2), LINMAT(2, 2));
  fio::lread(kBackUnit, LINMAT(1, 3), LINMAT(2, 3));
}

// Stops at 10 layers because SOILMAT has ten columns while LPROP has room for 50.
void CHNGM(int NLAYER, const Grid<float, 6, 50>& LPROP, Grid<float, 10, 10>& SOILMAT) {
  for (int i = 1; i <= NLAYER && i <= 10; ++i) {
    SOILMAT(1, i) = LPROP(1, i);
    SOILMAT(2, i) = LPROP(2, i);
  }
}

// Shortens the first layer that reaches the cut and drops those below it. With top 0, cut -10 and
// thicknesses 4, 8, 5, the second bottom is -12, so that layer becomes 6 and NLAYER 2. If no layer
// reaches the cut, nothing changes.
void TRIMHH(float top, float cut, int& NLAYER, float* THK) {
  float sum = 0;
  for (int k = 1; k <= NLAYER; ++k) {
    sum += THK[k - 1];
    const float bottom = top - sum;
    if (bottom <= cut) {
      THK[k - 1] = THK[k - 1] - (cut - bottom);
      NLAYER = k;
      return;
    }
  }
}

void WRMAT(int nmat, const Grid<float, 10, 10>& SOILMAT, const float* Ko, float GAMMAW) {
  fio::fwrite(kManUnit, "('*',' CARD 5.3.1   ',/,'*',' NTNC         ',/,I5)", nmat);
  for (int i = 1; i <= nmat; ++i) {
    fio::fwrite(kManUnit,
                "('*',' CARD 5.3.2.1       ',/,'*',' MATNO        MODELNO      GAMMAW ',/,1X,I4,10X,I3,9X,ES12.5)", i, 1,
                GAMMAW);
    fio::fwrite(kManUnit, "('*',' CARD 5.3.2.2-1               ',/,'*',' E            V            Ko ',/,1X,3(ES12.5,1X))",
                SOILMAT(1, i), SOILMAT(2, i), Ko[i - 1]);
  }
}

void WREAD(int NTALT, int NBEFORE, int NBEAM, const int32_t (*LEXC)[2], int NLEXC, int NFAD, int KSTEP) {
  fio::fwrite(kManUnit, "('*',' CARD 8.1 ',/,'*',' NFAD     ',/,I5)", NFAD);
  fio::fwrite(kManUnit, "('*',' CARD 8.2 ',/,'*',' KSTEP    ',/,I5)", KSTEP);
  fio::fwrite(kManUnit, "('*',' CARD 8.3 ',/,'*',' NEL   NAC  NDAC   MCH')");
  for (int r = 0; r < NLEXC; ++r) {
    // A row holds the first element and the negated count: {101, -5} lists elements 101 to 105. A
    // positive second word lists none.
    const int first = LEXC[r][0], count = -LEXC[r][1];
    for (int e = first; e < first + count; ++e) fio::fwrite(kManUnit, "(4(I5,1X))", e, 0, 3, 0);
  }
  // The beams are numbered on from NBEFORE: with NBEFORE 200 and NBEAM 2 these are 201 and 202.
  if ((NTALT == 3 || NTALT == 4) && NBEAM > 0)
    for (int i = 1; i <= NBEAM; ++i) fio::fwrite(kManUnit, "(4(I5,1X))", NBEFORE + i, 3, 9000, 0);
}

void WROPT7(float RMESH, int IUNIT, int NLAYER, int first_label, float top, const float* THK, int NCOL,
            const GridXY& XC, const GridXY& YC) {
  (void)RMESH;
  (void)IUNIT;
  fio::fwrite(kPosUnit, "(I5)", 7);
  // One label for the ground surface and one for each layer bottom.
  fio::fwrite(kPosUnit, "(I5)", NLAYER + 1);
  fio::fwrite(kPosUnit, "(2(ES11.4,1X),I5)", XC(1, NCOL), YC(1, NCOL), 16);
  fio::lwrite(kPosUnit, " GROUND SURFACE ");
  float sum = 0;
  for (int k = 1; k <= NLAYER; ++k) {
    sum += THK[k - 1];
    const float y = top - sum;
    fio::fwrite(kPosUnit, "(2(ES11.4,1X),I5)", XC(1, NCOL), y, 9);
    const int label = first_label + k - 1;
    // Odd and even layers get different indents, which staggers neighbouring numbers; the last
    // layer alone carries the word LAYER.
    if (k == NLAYER) fio::fwrite(kPosUnit, "(' LAYER ',I2)", label);
    else if (k % 2 == 1) fio::fwrite(kPosUnit, "(7X,I2)", label);
    else fio::fwrite(kPosUnit, "(1X,I2)", label);
  }
}

// The blocks differ only in IDISP, which runs from 0 to nblocks - 1.
void USTS_PL(int npt, const int32_t* nodes, int nblocks) {
  for (int b = 1; b <= nblocks; ++b) {
    fio::fwrite(kPosUnit, "('*','   2,   IDISP    ',/,2(I5,2X))", 2, b - 1);
    fio::fwrite(kPosUnit, "('*',' NPT             ',/,I5)", npt);
    // Under Fortran's format rules, more than ten nodes repeat only the last group, so 12 nodes
    // fill one line and put two on the next without a second heading.
    fio::fwrite(kPosUnit, "('*',' NODE ...        ',/,10(I6,1X))", fio::arr(nodes, static_cast<std::size_t>(npt)));
  }
}

// Writes zeros where a USTS_PL block has its 2 and IDISP, so it belongs after the last block.
void USPL_END() { fio::fwrite(kPosUnit, "('*',' For End of Row/Line Plot ',/,'      0       0           ')"); }

// The 0 is part of the format text, here and in the two writers below, so no argument is needed.
void PLOT_2D() {
  fio::fwrite(kPosUnit, "('*',' PLOT-2D PLOT ',/,'*',' CARD 11.1    ',/,'*',' NPTYPE       ',/,'    0         ')");
}

void PLOT_XY() {
  fio::fwrite(kPosUnit, "('*',' PLOT-XY PLOT ',/,'*',' CARD 12.1    ',/,'*',' IPTYPE       ',/,'    0         ')");
}

void PLOT_FEMAP() {
  fio::fwrite(kPosUnit, "('*',' FEMAP PLOT ',/,'*',' CARD 13.1  ',/,'*',' IFEMAP     ',/,'    0       ')");
}

}  // namespace tunnel
