/*
 * Prints the history records of one element from its state words, in a layout for its kind, and
 * derives the rebar table of a shell. The forms without a Records argument fill a local buffer
 * through the other form and write it at once, so both give the same records. SHELRB_STRS must run
 * before CSTRSP for rebar values to appear, since CSTRSP only prints the table it is given.
 */
#include "solver/core/output/element_history.h"

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/output/ordered_print.h"

namespace solver::output {

namespace {

constexpr const char* LINE8 = "(20X,8E11.4)";

// State words are numbered from 1; a word past the end of the span reads as 0.
float word(std::span<const float> s, int w) {
  return static_cast<std::size_t>(w) <= s.size() ? s[static_cast<std::size_t>(w - 1)] : 0.0f;
}

void line7(Records& out, int unit, float a, float b, float c, float d, float e, float f, float g) {
  out.f(unit, LINE8, a, b, c, d, e, f, g);
}

float& at(RebarTable& R, int i, int j) { return R[static_cast<std::size_t>((j - 1) * 4 + i - 1)]; }

}  // namespace

void CSTRSP(Records& out, std::int32_t IEL, std::int32_t KS, std::int32_t KF, int unit, std::span<const float> s,
            std::int32_t inactive, const RebarTable& R) {
  out.f(unit, "(I10)", IEL);
  auto w = [&](int k) { return word(s, k); };
  if (inactive != 0) {
    line7(out, unit, 0, 0, 0, 0, 0, 0, 0);
    line7(out, unit, 0, 0, 0, 0, 0, 0, 0);
  } else if (KS >= 11 && KS <= 16) {
    // Words 21 to 26 come before words 1 to 6 here, the reverse of the general layout below. Three
    // lines then print the 24 table values, two columns of R to a line, and the group ends without
    // the closing blank records.
    line7(out, unit, w(21), w(22), w(23), w(24), w(25), w(26), 0);
    line7(out, unit, w(1), w(2), w(3), w(4), w(5), w(6), 0);
    for (int j = 0; j < 3; ++j) out.f(unit, LINE8, fio::arr(R.data() + 8 * j, 8));
    return;
  } else {
    const int L = KS >= 1 && KS <= 6 ? static_cast<int>(w(11)) : 0;
    if (L == 1) {
      line7(out, unit, 0, 0, w(3), 0, w(2), w(1), 0);
      line7(out, unit, 0, 0, w(12), 0, w(18), w(10), 0);
    } else if (L == 2) {
      line7(out, unit, 0, 0, w(1), 0, 0, 0, 0);
      line7(out, unit, 0, 0, w(21), 0, 0, 0, 0);
    } else {
      // With KF 1, word 7 is taken off words 1 to 3 but not off words 4 to 6: -50 with word 7 =
      // -20 prints -30.
      const float p = KF == 1 ? w(7) : 0.0f;
      if (KF == 1) line7(out, unit, w(1) - p, w(2) - p, w(3) - p, w(4), w(5), w(6), w(7));
      else line7(out, unit, w(1), w(2), w(3), w(4), w(5), w(6), w(7));
      line7(out, unit, w(21), w(22), w(23), w(24), w(25), w(26), w(17));
    }
  }
  out.f(unit, "(/,/)");
}

void BSTRSP(Records& out, std::int32_t IEL, int unit, std::span<const float> s, std::int32_t inactive) {
  out.f(unit, "(I10)", IEL);
  float v[11] = {};
  if (inactive == 0)
    for (int k = 0; k < 6; ++k) v[k] = word(s, 3 + k);
  out.f(unit, "(11E11.4)", fio::arr(v, 11));
  const float z[11] = {};
  out.f(unit, "(11E11.4)", fio::arr(z, 11));
  out.f(unit, "(/,/)");
}

void TSTRSP(Records& out, std::int32_t IEL, int unit, std::span<const float> s, float A, std::int32_t inactive) {
  out.f(unit, "(I10)", IEL);
  if (inactive == 0) out.f(unit, "(20X,6E11.4)", -(A * word(s, 3)), -word(s, 3), -word(s, 4));
  else out.f(unit, "(20X,6E11.4)", 0.0f, 0.0f, 0.0f);
  out.l(unit, " ");
  out.f(unit, "(/,/)");
}

void CSTRSP(std::int32_t IEL, std::int32_t KS, std::int32_t KF, int unit, std::span<const float> s, std::int32_t inactive,
            const RebarTable& R) {
  Records out;
  CSTRSP(out, IEL, KS, KF, unit, s, inactive, R);
  out.write();
}

void BSTRSP(std::int32_t IEL, int unit, std::span<const float> s, std::int32_t inactive) {
  Records out;
  BSTRSP(out, IEL, unit, s, inactive);
  out.write();
}

void TSTRSP(std::int32_t IEL, int unit, std::span<const float> s, float A, std::int32_t inactive) {
  Records out;
  TSTRSP(out, IEL, unit, s, A, inactive);
  out.write();
}

void SHELRB_STRS(RebarTable& R, std::span<const float> s, std::int32_t NPTEL) {
  auto w = [&](int c, int k) { return word(s, (c - 1) * NPTEL + k); };
  // Divisors for table columns 5 and 6: half of row 8 in state columns 4 to 7. A value of
  // practically zero becomes 1, so its divisor is 0.5 and nothing is divided by zero.
  float h[4];
  for (int k = 0; k < 4; ++k) {
    float t = w(4 + k, 8);
    if (std::fabs(t) <= 1.0E-20f) t = 1.0f;
    h[k] = t / 2.0f;
  }
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) at(R, i, j) = 0.0f;
  at(R, 1, 5) = -w(6, 4) / h[0], at(R, 1, 6) = w(6, 5) / h[3];
  at(R, 2, 5) = -w(7, 4) / h[0], at(R, 2, 6) = -w(7, 5) / h[1];
  at(R, 3, 5) = w(8, 4) / h[2], at(R, 3, 6) = -w(8, 5) / h[1];
  at(R, 4, 5) = w(9, 4) / h[2], at(R, 4, 6) = w(9, 5) / h[3];
  // Columns 5 and 6 are set and columns 1 to 4 zeroed by now, so this return leaves a complete
  // table.
  if (static_cast<std::int32_t>(w(1, 8)) == 0) return;
  // Row sums, words r + 8 (I, J) and r + 14 (K, L).
  auto sum = [&](int c1, int c2, int k) { return w(c1, k) + w(c2, k); };
  // Each sum adds the same row of two neighbouring columns. For r from 1 to 6, r + 8 covers rows 9
  // to 14 and r + 14 rows 15 to 20; r = 7 would take the first block into row 15, which belongs to
  // the second.
  auto MxxI = [&](int r) { return sum(13, 14, r + 8); };
  auto MxxK = [&](int r) { return sum(13, 14, r + 14); };
  auto MyyI = [&](int r) { return sum(9, 10, r + 8); };
  auto MyyK = [&](int r) { return sum(9, 10, r + 14); };
  auto MxxJ = [&](int r) { return sum(15, 16, r + 8); };
  auto MxxL = [&](int r) { return sum(15, 16, r + 14); };
  auto MyyJ = [&](int r) { return sum(11, 12, r + 8); };
  auto MyyL = [&](int r) { return sum(11, 12, r + 14); };
  // Entries that would read a row above 6 stay 0.
  const std::int32_t x = static_cast<std::int32_t>(w(2, 8)), y = static_cast<std::int32_t>(w(3, 8));
  // x picks the state row for table rows 1 and 2, while rows 3 and 4 use r = 1 even when x is
  // above 6. With x = 5, R(1, 1) adds word 13 of columns 15 and 16.
  if (x > 0) {
    if (x <= 6) at(R, 1, 1) = MxxJ(x), at(R, 2, 1) = MxxI(x), at(R, 1, 3) = MyyJ(x), at(R, 2, 3) = MyyI(x);
    at(R, 3, 1) = MxxI(1), at(R, 4, 1) = MxxJ(1), at(R, 3, 3) = MyyI(1), at(R, 4, 3) = MyyJ(1);
  }
  if (y > 0) {
    if (y <= 6) at(R, 1, 2) = MxxL(y), at(R, 4, 2) = MxxK(y), at(R, 1, 4) = MyyL(y), at(R, 4, 4) = MyyK(y);
    at(R, 2, 2) = MxxL(1), at(R, 3, 2) = MxxK(1), at(R, 2, 4) = MyyL(1), at(R, 3, 4) = MyyK(1);
  }
}

}  // namespace solver::output
