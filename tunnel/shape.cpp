// Shape and lining rules: RTDIM reduces the tunnel shape to the generic
// shape, RLSEC writes the lining's beam-section records.
#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "tunnel/lumo.h"

namespace tunnel {

namespace {
// Reads the tunnel's shape and lining cards from kBackUnit and turns them into a Shape and into
// records on kBeamUnit. Reading is sequential, so the order of the lread calls is the order of the
// cards. RTDIM checks the dimensions through rule, whose first violation ends in dim_error and
// does not return, and then fills the Shape. RLSEC takes the shape number and arc centres from
// that Shape, so it has to be filled first.
[[noreturn]] void dim_error(const char* text) {
  ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(" ERROR IN CARD GROUP 4.2 "), ltext(text));
}
// A comparison with a NaN is false, so limits written as a > b let it pass; the ones written !(x >
// 0) catch it.
void rule(bool violated, const char* text) {
  if (violated) dim_error(text);
}
}  // namespace

// The shape's own rules come first, so that where one of them refuses a
// dimension its message stands; the checks after them refuse what they
// pass of widths and heights not above 0 (or not a number).
void RTDIM(float HT, Shape& s) {
  // Entries no branch overwrites keep 1.0e30: all of them for the rectangle, the second and third
  // for shape 3. RLSEC writes them out as they stand.
  s.OOX.fill(1.0e30f);
  s.OOY.fill(1.0e30f);
  int ISHAPE = 0;
  fio::lread(kBackUnit, ISHAPE);
  s.ISHAPE = ISHAPE;
  // ERROR_MESSAGE does not come back, so the final else below sees shape 4 only.
  if (ISHAPE < 1 || ISHAPE > 4)
    ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(" ERROR IN CARD GROUP 4.1 "),
                  ltext(" ISHAPE = ", ISHAPE, " IS NOT IMPLEMENTED "));
  if (ISHAPE == 1) {
    float D = 0;
    fio::lread(kBackUnit, D);
    rule(0.7f * D > HT, " HT IS LESS THAN  0.7xD ");
    rule(!(D > 0), "  D  is not greater than  0 ");
    s.OOX.fill(0.0f);
    s.OOY.fill(0.0f);
    s.HALFW = D / 2.0f;
    s.HCROWN = D / 2.0f;
    // The circle is split at 45 degrees below the springline, where x and depth are both R /
    // sqrt(2). D = 2 gives 0.70711 for HALFWI and HWALL and leaves 0.29289 for HINVERT.
    s.HALFWI = s.HALFW / std::sqrt(2.0f);
    s.HWALL = s.HALFWI;
    s.HINVERT = s.HCROWN - s.HWALL;
  } else if (ISHAPE == 2) {
    float B = 0, H = 0;
    fio::lread(kBackUnit, B, H);
    rule(0.1f * B > HT, " HT IS LESS THAN  0.1xB ");
    rule(B / 5.0f > H, "  H  is less than  B/5 ");
    rule(H > 5.0f * B, "  H  is greater than  5xB ");
    rule(!(B > 0), "  B  is not greater than  0 ");
    rule(!(H > 0), "  H  is not greater than  0 ");
    s.HALFW = B / 2.0f;
    s.HCROWN = 0.0f;
    s.HALFWI = B / 2.0f;
    s.HWALL = H;
    s.HINVERT = 0.0f;
  } else if (ISHAPE == 3) {
    float B = 0, H1 = 0, H2 = 0;
    fio::lread(kBackUnit, B, H1, H2);
    // Only a console message, after which the run goes on; too little cover stops at the HT > H1
    // rule below.
    if (0.7f * B > HT) fio::lwrite(fio::CONSOLE, " HT IS LESS THAN  0.7xB ");
    rule(H1 > B / 2.0f, "  H1  is greater than  B/2 ");
    rule(B / 5.0f > H2, "  H2  is less than  B/5 ");
    rule(H2 > 5.0f * B, "  H2  is greater than  5xB ");
    rule(!(B > 0), "  B  is not greater than  0 ");
    rule(!(H2 > 0), "  H2  is not greater than  0 ");
    // An arc of no rise has no radius.
    rule(!(H1 > 0), "  H1  is not greater than  0 ");
    if (H1 < 1.0e-10f) H1 = 1.0e-10f;
    // The crown must stay below the ground surface.
    rule(!(HT > H1), "  HT  is not greater than  H1 ");
    // Radius from half chord and rise: B = 10, H1 = 2.5 gives (25 + 6.25) / 5 = 6.25, so the
    // centre lies at 2.5 - 6.25 = -3.75.
    const float R = ((B / 2.0f) * (B / 2.0f) + H1 * H1) / (2.0f * H1);
    s.OOX[0] = 0.0f;
    s.OOY[0] = H1 - R;
    s.HALFW = B / 2.0f;
    s.HCROWN = H1;
    s.HALFWI = B / 2.0f;
    s.HWALL = H2;
    s.HINVERT = 0.0f;
  } else {
    float B1 = 0, B2 = 0, H1 = 0, H2 = 0, H3 = 0;
    fio::lread(kBackUnit, B1, B2, H1, H2, H3);
    rule(0.7f * B1 > HT, " HT IS LESS THAN  0.7xB1 ");
    rule(H1 > B1 / 2.0f, "  H1  is greater than  B1/2 ");
    rule((B1 - B2) / 2.0f > H2, "  H2  is less than  (B1-B2)/2 ");
    rule(H3 > B2 / 2.0f, "  H3  is greater than  B2/2 ");
    rule(B2 > B1, "  B2  is greater than  B1 ");
    rule(B1 / 5.0f > H1 + H2 + H3, "  H1+H2+H3  is less than  B1/5 ");
    rule(H1 + H2 + H3 > 5.0f * B1, "  H1+H2+H3  is greater than  5xB1 ");
    rule(0.09999999f * B1 > H2, "  H2 IS LESS THAN  0.1xB1 ");
    rule(0.1f * B1 > B2, "  B2 IS LESS THAN  0.1xB1 ");
    // Reached with a zero B1 only if the rules above pass it: B1 = 0 with H1 = 3 already stops at
    // H1 > B1/2, while all zeros stop here.
    rule(!(B1 > 0), "  B1  is not greater than  0 ");
    rule(!(B2 > 0), "  B2  is not greater than  0 ");
    rule(!(H2 > 0), "  H2  is not greater than  0 ");
    rule(!(H1 > 0), "  H1  is not greater than  0 ");
    rule(!(H3 > 0), "  H3  is not greater than  0 ");
    if (H1 < 1.0e-10f) H1 = 1.0e-10f;
    if (H3 < 1.0e-10f) H3 = 1.0e-10f;
    // Equal widths pass the rules but would make R2 divide by zero. For B1 = 10 this leaves a
    // difference of about 1e-5, so R2 is large but finite.
    if (!(B2 < B1)) B2 = 0.999999f * B1;
    const float R1 = ((B1 / 2.0f) * (B1 / 2.0f) + H1 * H1) / (2.0f * H1);
    s.OOX[0] = 0.0f;
    s.OOY[0] = H1 - R1;
    // With inset d = (B1 - B2) / 2 this is (d*d + H2*H2) / (2d). B1 = 10, B2 = 8, H2 = 4 gives 17
    // / 2 = 8.5 and a centre at x = 5 - 8.5 = -3.5, on the springline.
    const float R2 = (((B1 - B2) / 2.0f) * ((B1 - B2) / 2.0f) + H2 * H2) / (B1 - B2);
    s.OOX[1] = B1 / 2.0f - R2;
    s.OOY[1] = 0.0f;
    const float R3 = ((B2 / 2.0f) * (B2 / 2.0f) + H3 * H3) / (2.0f * H3);
    s.OOX[2] = 0.0f;
    // The invert's lowest point is at -(H2 + H3) and its centre R3 above that.
    s.OOY[2] = R3 - (H3 + H2);
    s.HALFW = B1 / 2.0f;
    s.HCROWN = H1;
    s.HALFWI = B2 / 2.0f;
    s.HWALL = H2;
    s.HINVERT = H3;
  }
}

namespace {
// The dimension block of a lining type: its FORMAT and whether W = 1.0 is
// appended to the card's values.
struct LiningBlock {
  const char* fmt;
  bool add_w;
};
// The ES12.5 fields of a format must match the card's values plus the appended W: type 4 reads
// five and writes six. Each format writes two heading lines and one data line, which RLSEC counts
// as 3.
LiningBlock lining_block(int lntp) {
  switch (lntp) {
    case 2:
      return {"('*',' CARD 6.3.2.2.2-2                  ',/,'*',' Tc           W                    ',/,1X,2(ES12.5,1X))",
              true};
    case 3:
      return {"('*',' CARD 6.3.2.2.2-3                      ',/,'*',' T1           T2           W1          ',' W2"
              "                                    ',/,1X,4(ES12.5,1X))",
              false};
    case 4:
      return {"('*',' CARD 6.3.2.2.2-4                      ',/,'*',' Tc           D1           AS1         ',' D2"
              "           AS2          W           ',/,1X,6(ES12.5,1X))",
              true};
    case 5:
      return {"('*',' CARD 6.3.2.2.2-5                      ',/,'*',' T1           T2           W1          ',' W2"
              "           D1           AS1         ',' D2           AS2                      ',/,1X,8(ES12.5,1X))",
              false};
    case 6:
      return {"('*',' CARD 6.3.2.2.2-6                      ',/,'*',' Tc           Ts           W           ',/,1X,"
              "3(ES12.5,1X))",
              true};
    case 7:
      return {"('*',' CARD 6.3.2.2.2-7                      ',/,'*',' Tc           D1           AS1         ',' D2"
              "           AS2          Ts          ',' W                                     ',/,1X,7(ES12.5,1X))",
              true};
    case 8:
      return {"('*',' CARD 6.3.2.2.2-8                      ',/,'*',' Tc           D1           AS1         ',' D2"
              "           AS2          Ts          ',' W                                     ',/,1X,7(ES12.5,1X))",
              true};
    case 9:
      return {"('*',' CARD 6.3.2.2.2-9                  ',/,'*',' Ts           W                    ',/,1X,2(ES12.5,1X))",
              true};
    case 10:
      return {"('*',' CARD 6.3.2.2.2-10                     ',/,'*',' T1           T2           W1          ',' W2"
              "                                    ',/,1X,4(ES12.5,1X))",
              false};
    case 11:
      return {"('*',' CARD 6.3.2.2.2-11                     ',/,'*',' Tc           Ts           W           ',/,1X,"
              "3(ES12.5,1X))",
              true};
    default:  // 20
      return {"('*',' CARD 6.3.2.2.2-20                     ',/,'*',' Tb           Tt           W           ',' A"
              "            I                        ',/,1X,5(ES12.5,1X))",
              false};
  }
}
}  // namespace

// Passes over the group 6 cards four times, once per kHinge entry, backspacing between passes.
// NSECL is added to, not reset, and counts the lines written: three sections of type 2 give 3 + 12
// * 6 = 75.
void RLSEC(const Shape& s, std::array<int, 3>& LNTP, int& NSECL, int& NSECT) {
  NSECT = s.ISHAPE == 1 ? 1 : 3;
  LNTP = {0, 0, 0};
  fio::fwrite(kBeamUnit, "('*',' CARD 6.3.2.1 ',/,'*',' NTNS         ',/,I5)", 4 * NSECT);
  NSECL += 3;
  static constexpr int kHinge[4] = {0, 1, -1, 2};
  int NSEC = 0;
  for (int v = 1; v <= 4; ++v) {
    // Type 1 takes one record and the others two, so the distance to backspace has to be counted.
    int records = 0;  // records of group 6 read in this variant
    for (int j = 1; j <= NSECT; ++j) {
      int ltp = 0;
      float WL = 0;
      fio::lread(kBackUnit, ltp, WL);
      ++records;
      LNTP[j - 1] = ltp;
      NSECL += 3;
      ++NSEC;
      fio::fwrite(kBeamUnit,
                  "('*',' CARD 6.3.2.2.1                        ',/,'*',' NSEC   NFSHR  IHINGE  NSTYPE   NLAYR   NEHNO  ',"
                  "' WL            CTS           OOX           OOY ',/,6(I5,3X),4(ES12.5,2X))",
                  NSEC, 1, kHinge[v - 1], ltp, 6, 0, WL, 0.0f, s.OOX[j - 1], s.OOY[j - 1]);
      if (ltp != 1) {
        NSECL += 3;
        const int nv = lining_values(ltp);
        // Must hold the card's values and the W that may follow them.
        float vals[9] = {};
        fio::lread(kBackUnit, fio::arr(vals, static_cast<std::size_t>(nv)));
        ++records;
        const LiningBlock b = lining_block(ltp);
        int nw = nv;
        if (b.add_w) vals[nw++] = 1.0f;
        fio::fwrite(kBeamUnit, b.fmt, fio::arr(vals, static_cast<std::size_t>(nw)));
      }
    }
    // No backspace after the last pass, so the next reader starts at the card behind group 6.
    if (v < 4) fio::backspace(kBackUnit, records);
  }
  // A circle has one section; its type fills the other two entries as well.
  if (s.ISHAPE == 1) LNTP[1] = LNTP[2] = LNTP[0];
}

}  // namespace tunnel
