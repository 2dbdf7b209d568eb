#include "runtime/fio/edit.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fio::detail {
namespace {

bool g_fast = true;  // tests: false takes the general paths only

void stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

// n blanks at p; the short runs of a field without a call.
inline void blanks(char* p, std::size_t n) {
  constexpr std::uint64_t b8 = 0x2020202020202020ULL;
  constexpr std::uint32_t b4 = 0x20202020U;
  if (n >= 8 && n <= 16) {
    std::memcpy(p, &b8, 8);
    std::memcpy(p + n - 8, &b8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(p, &b4, 4);
    std::memcpy(p + n - 4, &b4, 4);
  } else if (n < 4) {
    constexpr std::uint16_t b2 = 0x2020U;
    if (n >= 2) {
      std::memcpy(p, &b2, 2);
      std::memcpy(p + n - 2, &b2, 2);
    } else if (n == 1) {
      *p = ' ';
    }
  } else {
    std::memset(p, ' ', n);
  }
}

// ---------------------------------------------------------------- exact digits
// The usual fields (up to 19 significant digits, or up to 38 digits of a
// fixed form, of a value between about 1e-28 and 1e50) take their digits
// from 128-bit integer arithmetic on the value's exact binary form: the
// same digits as the general conversion, rounded the same way (the exact
// value, ties to even), at a fraction of its cost. Other values return
// false and go the general way.
__extension__ typedef unsigned __int128 u128;

constexpr std::array<u128, 56> kPow5 = [] {
  std::array<u128, 56> t{};
  t[0] = 1;
  for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 5;
  return t;
}();
constexpr std::array<std::uint64_t, 20> kPow10u = [] {
  std::array<std::uint64_t, 20> t{};
  t[0] = 1;
  for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
  return t;
}();
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int bits128(u128 v) {
  const auto hi = static_cast<std::uint64_t>(v >> 64);
  return hi ? 64 + std::bit_width(hi) : std::bit_width(static_cast<std::uint64_t>(v));
}

// Writes the decimal digits of v so that they end at `end`; returns their
// count (1 for zero).
int u64_digits(std::uint64_t v, char* end) {
  char* p = end;
  while (v >= 100) {
    const auto r = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    *--p = kPairs[r + 1];
    *--p = kPairs[r];
  }
  if (v >= 10) {
    const auto r = static_cast<std::size_t>(v) * 2;
    *--p = kPairs[r + 1];
    *--p = kPairs[r];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return static_cast<int>(end - p);
}

// The exact binary form of a positive finite double: ax = m x 2^q.
void binary_form(double ax, std::uint64_t& m, int& q) {
  const auto b = std::bit_cast<std::uint64_t>(ax);
  const int be = static_cast<int>(b >> 52);
  m = b & ((std::uint64_t{1} << 52) - 1);
  if (be == 0) {
    q = -1074;
  } else {
    m |= std::uint64_t{1} << 52;
    q = be - 1075;
  }
}

// n = floor(m x 2^q x 10^s) and where the rest lies against half a unit of
// n: -1 below (or none), 0 exactly half, 1 above. False when a product or a
// divisor would need more than 128 bits.
bool scale10(std::uint64_t m, int q, int s, u128& n, int& rest) {
  const int mb = std::bit_width(m);
  if (s >= 0) {
    if (s >= static_cast<int>(kPow5.size())) return false;
    const u128 p5 = kPow5[static_cast<std::size_t>(s)];
    if (bits128(p5) + mb > 128) return false;
    const u128 a = p5 * m;  // the value is a x 2^(q + s)
    const int t = q + s;
    if (t >= 0) {
      if (bits128(a) + t > 128) return false;
      n = a << t;
      rest = -1;
      return true;
    }
    const int r = -t;
    if (r >= 128) return false;
    n = a >> r;
    const u128 low = a & ((u128{1} << r) - 1), half = u128{1} << (r - 1);
    rest = low < half ? -1 : low == half ? 0 : 1;
    return true;
  }
  const int f = -s;
  if (f >= static_cast<int>(kPow5.size())) return false;
  const u128 p5 = kPow5[static_cast<std::size_t>(f)];
  const int t = q + s;  // the value is m x 2^t / 5^f
  u128 num, den;
  if (t >= 0) {
    if (mb + t > 127) return false;
    num = u128{m} << t;
    den = p5;
  } else {
    if (bits128(p5) + (-t) > 127) return false;
    num = m;
    den = p5 << -t;
  }
  n = num / den;
  const u128 r = num - n * den, up = den - r;
  rest = r < up ? -1 : r == up ? 0 : 1;
  return true;
}

bool round_up(u128 n, int rest) { return rest > 0 || (rest == 0 && (n & 1) != 0); }

// `sig` (1 to 19) significant digits of ax > 0 into dig; x is the exponent
// of the form d.ddd x 10^x.
bool fast_sci(double ax, int sig, char* dig, int& x) {
  if (!g_fast || sig < 1 || sig > 19) return false;
  std::uint64_t m;
  int q;
  binary_form(ax, m, q);
  const int l2 = q + std::bit_width(m) - 1;  // floor(log2 ax)
  x = (l2 * 78913) >> 18;                    // floor(l2 log10 2), within one of floor(log10 ax)
  const auto s = static_cast<std::size_t>(sig);
  for (int tries = 0; tries < 3; ++tries) {
    u128 n;
    int rest;
    if (!scale10(m, q, sig - 1 - x, n, rest)) return false;
    if (n >= kPow10u[s]) {
      ++x;
      continue;
    }
    if (n < kPow10u[s - 1]) {
      --x;
      continue;
    }
    if (round_up(n, rest)) ++n;
    if (n == kPow10u[s]) {
      n = kPow10u[s - 1];
      ++x;
    }
    u64_digits(static_cast<std::uint64_t>(n), dig + sig);
    return true;
  }
  return false;
}

// The digits of ax >= 0 rounded to `prec` fraction digits, without the
// point, at least prec + 1 of them (leading zeros as the general
// conversion writes them: 0.05 to 3 places is "0050"); returns their count,
// 0 when the value is not one of the usual ones.
int fast_fixed(double ax, int prec, char* buf) {
  if (!g_fast || prec < 0) return 0;
  u128 n = 0;
  if (ax != 0) {
    std::uint64_t m;
    int q;
    binary_form(ax, m, q);
    int rest;
    if (!scale10(m, q, prec, n, rest)) return 0;
    if (round_up(n, rest)) ++n;
  }
  char tmp[48];
  char* const end = tmp + sizeof tmp;
  int len;
  if (n >> 64 == 0) {
    len = u64_digits(static_cast<std::uint64_t>(n), end);
  } else {
    constexpr std::uint64_t k19 = 10000000000000000000ULL;
    const auto lo = static_cast<std::uint64_t>(n % k19);
    const u128 hi = n / k19;
    if (hi >> 64 != 0) return 0;
    const int nl = u64_digits(lo, end);
    std::memset(end - 19, '0', static_cast<std::size_t>(19 - nl));
    len = 19 + u64_digits(static_cast<std::uint64_t>(hi), end - 19);
  }
  const int pad = len < prec + 1 ? prec + 1 - len : 0;
  std::memset(buf, '0', static_cast<std::size_t>(pad));
  std::memcpy(buf + pad, end - len, static_cast<std::size_t>(len));
  return pad + len;
}

// Decimal digits of a non-negative finite value rounded to `sig` significant
// digits (sig >= 1): digits into `dig`, returns the exponent X of the form
// d.ddd x 10^X. Rounding is that of the exact binary value, ties to even.
int sci_digits(double ax, int sig, std::string& dig) {
  if (char fast[20]; ax > 0) {
    if (int x; fast_sci(ax, sig, fast, x)) {
      dig.assign(fast, static_cast<std::size_t>(sig));
      return x;
    }
  }
  char buf[800];
  auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, sig - 1);
  dig.clear();
  const char* p = buf;
  while (p < r.ptr && *p != 'e') {
    if (*p != '.') dig.push_back(*p);
    ++p;
  }
  int x = 0;
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, x);
  return x;
}

bool special(std::string& out, double v, int w, bool plus) {
  if (std::isnan(v)) {
    if (w < 3) stars(out, w);
    else out.append(static_cast<std::size_t>(w - 3), ' ').append("NaN");
    return true;
  }
  if (std::isinf(v)) {
    const bool neg = std::signbit(v);
    const bool sign = neg || plus;
    std::string_view txt;
    if (w >= 8 + sign) txt = "Infinity";
    else if (w >= 3 + sign) txt = "Inf";
    else { stars(out, w); return true; }
    out.append(static_cast<std::size_t>(w) - txt.size() - sign, ' ');
    if (sign) out.push_back(neg ? '-' : '+');
    out.append(txt);
    return true;
  }
  return false;
}

// Exponent part: letter (may be 0 to omit), sign, digits. Returns false when
// the exponent does not fit.
bool exponent_text(char* buf, int& n, char letter, int x, int e) {
  n = 0;
  int ax = x < 0 ? -x : x;
  int digits;
  if (e > 0) {
    long lim = 1;
    for (int i = 0; i < e; ++i) lim *= 10;
    if (ax >= lim) return false;
    digits = e;
    buf[n++] = letter;
  } else if (ax <= 99) {
    digits = 2;
    buf[n++] = letter;
  } else if (ax <= 999) {
    digits = 3;
  } else {
    return false;
  }
  buf[n++] = x < 0 ? '-' : '+';
  for (int i = digits - 1; i >= 0; --i) {
    buf[n + i] = static_cast<char>('0' + ax % 10);
    ax /= 10;
  }
  n += digits;
  return true;
}

// ---------------------------------------------------------------- fast fields
// The usual fields written straight into their w columns at f: each returns
// false (f then holds nothing of use) where the general path is needed,
// which is the reference they match byte for byte.

// Ew.d, Dw.d and ESw.d of a finite value with up to 19 significant digits.
bool e_fast(char* f, double v, Op op, int w, int d, int e, int k, bool plus) {
  if (op == Op::ES) k = 1;  // one digit before the point, no exponent shift
  else if (op != Op::E && op != Op::D) return false;
  const int sig = k <= 0 ? d + k : d + 1;
  if (w <= 0 || k <= -d || k > d + 1 || sig <= 0 || sig > 19 || e > 9) return false;
  const double ax = std::fabs(v);
  char dig[20];
  int x = 0;
  if (ax == 0) {
    std::memset(dig, '0', static_cast<std::size_t>(sig));
  } else {
    if (!fast_sci(ax, sig, dig, x)) return false;
    x = x + 1 - k;
  }
  char eb[16];
  int en;
  const auto wz = static_cast<std::size_t>(w);
  if (!exponent_text(eb, en, op == Op::D ? 'D' : 'E', x, e)) {
    std::memset(f, '*', wz);
    return true;
  }
  const bool neg = std::signbit(v);
  const int sign = (neg || plus) ? 1 : 0;
  int len = sign + (k <= 0 ? 1 - k + sig : sig + 1) + en;
  const bool zero = k <= 0 && len + 1 <= w;
  if (zero) ++len;
  if (len > w) {
    std::memset(f, '*', wz);
    return true;
  }
  blanks(f, static_cast<std::size_t>(w - len));
  char* p = f + (w - len);
  if (sign) *p++ = neg ? '-' : '+';
  if (zero) *p++ = '0';
  if (k <= 0) {
    *p++ = '.';
    for (int z = 0; z < -k; ++z) *p++ = '0';
    std::memcpy(p, dig, static_cast<std::size_t>(sig));
    p += sig;
  } else {
    std::memcpy(p, dig, static_cast<std::size_t>(k));
    p += k;
    *p++ = '.';
    std::memcpy(p, dig + k, static_cast<std::size_t>(sig - k));
    p += sig - k;
  }
  std::memcpy(p, eb, static_cast<std::size_t>(en));
  return true;
}

// Fw.d (w > 0) of a finite value with a scale factor k >= 0 and up to 38
// digits, laid out as place_fixed does.
bool f_fast(char* f, double v, int w, int d, int k, bool plus) {
  if (w <= 0 || k < 0) return false;
  const int prec = d + k;
  char buf[48];
  const int len = fast_fixed(std::fabs(v), prec, buf);
  if (len == 0) return false;
  const bool neg = std::signbit(v);
  int ib = 0;
  const int ie = len - d;  // the point after the digits moved k places right
  while (ib < ie && buf[ib] == '0') ++ib;
  const int sign = (neg || plus) ? 1 : 0;
  int flen = sign + (ie - ib) + 1 + d;
  const bool zero = ib == ie && flen + 1 <= w;
  if (zero) ++flen;
  const auto wz = static_cast<std::size_t>(w);
  if (flen > w) {
    std::memset(f, '*', wz);
    return true;
  }
  blanks(f, static_cast<std::size_t>(w - flen));
  char* p = f + (w - flen);
  if (sign) *p++ = neg ? '-' : '+';
  if (zero) *p++ = '0';
  std::memcpy(p, buf + ib, static_cast<std::size_t>(ie - ib));
  p += ie - ib;
  *p++ = '.';
  std::memcpy(p, buf + ie, static_cast<std::size_t>(d));
  return true;
}

// Iw (w > 0, no minimum digits, no SP): digits, a minus, blanks before.
bool int_fast(char* f, std::int64_t v, int w) {
  const std::uint64_t a = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int room = w - (v < 0);  // columns for the digits
  const auto wz = static_cast<std::size_t>(w);
  if (room < 20 && (room <= 0 || a >= kPow10u[static_cast<std::size_t>(room)])) {
    std::memset(f, '*', wz);
    return true;
  }
  blanks(f, wz);
  const int n = u64_digits(a, f + w);
  if (v < 0) f[w - n - 1] = '-';
  return true;
}

// A fast field appended to `out`; false leaves `out` as it was.
template <class Fast>
bool append_fast(std::string& out, int w, Fast fast) {
  if (!g_fast || w <= 0) return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w));
  if (fast(out.data() + at)) return true;
  out.resize(at);
  return false;
}

// Places [sign][ip].[fp] in a field of width w (w == 0: minimal width); the
// leading zero of a value below one is dropped when the field needs it.
void place_fixed(std::string& out, bool neg, bool plus, std::string_view ip, std::string_view fp, int w) {
  const int sign = (neg || plus) ? 1 : 0;
  int len = sign + static_cast<int>(ip.size()) + 1 + static_cast<int>(fp.size());
  bool zero = false;
  if (ip.empty()) {
    if (w == 0 || len + 1 <= w) { zero = true; ++len; }
  }
  if (w == 0) w = len;
  if (len > w) { stars(out, w); return; }
  out.append(static_cast<std::size_t>(w - len), ' ');
  if (sign) out.push_back(neg ? '-' : '+');
  if (zero) out.push_back('0');
  out.append(ip).push_back('.');
  out.append(fp);
}

void edit_f(std::string& out, double v, int w, int d, int k, bool plus) {
  if (special(out, v, w, plus)) return;
  if (append_fast(out, w, [&](char* f) { return f_fast(f, v, w, d, k, plus); })) return;
  const bool neg = std::signbit(v);
  double ax = std::fabs(v);
  int prec = d + k;
  int shift = k;
  if (prec < 0) {  // scale below the rounding position: scale arithmetically
    ax *= std::pow(10.0, k);
    prec = d;
    shift = 0;
  }
  // buf holds the digits of I[.F] with prec fraction digits, without the
  // point; the point moves `shift` right.
  char buf[800];
  std::size_t len = static_cast<std::size_t>(fast_fixed(ax, prec, buf)), point;
  if (len != 0) {
    point = len - static_cast<std::size_t>(prec);
  } else {
    auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::fixed, prec);
    const std::string_view all(buf, static_cast<std::size_t>(r.ptr - buf));
    point = all.find('.');
    if (point == std::string_view::npos) {
      point = all.size();
      len = all.size();
    } else {
      len = all.size() - 1;
      std::memmove(buf + point, buf + point + 1, len - point);
    }
  }
  std::size_t ipos = point + static_cast<std::size_t>(shift);
  std::string_view ds(buf, len);
  std::string_view ip = ds.substr(0, ipos), fp = ds.substr(ipos);
  while (!ip.empty() && ip.front() == '0') ip.remove_prefix(1);
  place_fixed(out, neg, plus, ip, fp, w);
}

// Ew.d / Dw.d / ESw.d / ENw.d with scale factor k (E and D only).
void edit_e(std::string& out, double v, Op op, int w, int d, int e, int k, bool plus) {
  if (special(out, v, w, plus)) return;
  if (append_fast(out, w, [&](char* f) { return e_fast(f, v, op, w, d, e, k, plus); })) return;
  const bool neg = std::signbit(v);
  const double ax = std::fabs(v);
  std::string dig;
  std::string mant;  // mantissa without sign and without an optional leading zero
  bool lead_zero = false;
  int x;
  if (op == Op::ES) {
    x = sci_digits(ax, d + 1, dig);
    if (ax == 0) x = 0;
    mant.push_back(dig[0]);
    mant.push_back('.');
    mant.append(dig, 1);
  } else if (op == Op::EN) {
    int x0 = sci_digits(ax, d + 1, dig);
    if (ax == 0) x0 = 0;
    int lead = ((x0 % 3) + 3) % 3;  // digits before the point - 1
    x = x0 - lead;
    // Re-round to lead+1+d significant digits (may carry into a new group).
    int sig = lead + 1 + d;
    int xr = sci_digits(ax, sig, dig);
    if (ax != 0 && xr != x0) {
      x0 = xr;
      lead = ((x0 % 3) + 3) % 3;
      x = x0 - lead;
      sci_digits(ax, lead + 1 + d, dig);
    }
    mant.append(dig, 0, static_cast<std::size_t>(lead) + 1);
    mant.push_back('.');
    mant.append(dig, static_cast<std::size_t>(lead) + 1);
  } else {
    int sig = k <= 0 ? d + k : d + 1;
    if (k <= -d || k > d + 1 || sig <= 0) { stars(out, w); return; }
    int x0 = sci_digits(ax, sig, dig);
    x = ax == 0 ? 0 : x0 + 1 - k;
    if (k <= 0) {
      lead_zero = true;
      mant.push_back('.');
      mant.append(static_cast<std::size_t>(-k), '0');
      mant.append(dig);
    } else {
      mant.append(dig, 0, static_cast<std::size_t>(k));
      mant.push_back('.');
      mant.append(dig, static_cast<std::size_t>(k));
    }
  }
  char eb[16];
  int en;
  if (!exponent_text(eb, en, op == Op::D ? 'D' : 'E', x, e)) { stars(out, w); return; }
  const int sign = (neg || plus) ? 1 : 0;
  int len = sign + static_cast<int>(mant.size()) + en;
  bool zero = false;
  if (lead_zero && (w == 0 || len + 1 <= w)) { zero = true; ++len; }
  if (w == 0) w = len;
  if (len > w) { stars(out, w); return; }
  out.append(static_cast<std::size_t>(w - len), ' ');
  if (sign) out.push_back(neg ? '-' : '+');
  if (zero) out.push_back('0');
  out.append(mant);
  out.append(eb, static_cast<std::size_t>(en));
}

// Gw.d for a real value: F editing with n trailing blanks inside the decimal
// range, E editing (with the scale factor) outside it.
void edit_g(std::string& out, double v, int w, int d, int e, int k, bool plus) {
  if (std::isnan(v) || std::isinf(v)) { special(out, v, w, plus); return; }
  const int n = e > 0 ? e + 2 : 4;
  const double ax = std::fabs(v);
  if (ax == 0) {
    edit_f(out, v, w - n, d > 0 ? d - 1 : 0, 0, plus);
    out.append(static_cast<std::size_t>(n), ' ');
    return;
  }
  std::string dig;
  const int kx = d > 0 ? sci_digits(ax, d, dig) + 1 : 0;
  if (d > 0 && kx >= 0 && kx <= d) {
    const std::size_t start = out.size();
    edit_f(out, v, w - n, d - kx, 0, plus);
    if (out.size() > start && out[start] == '*') {
      out.resize(start);
      stars(out, w);
      return;
    }
    out.append(static_cast<std::size_t>(n), ' ');
    return;
  }
  edit_e(out, v, Op::E, w, d, e, k, plus);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// ASCII only, without the locale's tables: input is read the same under
// any locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_letter(char c) { return upper(c) >= 'A' && upper(c) <= 'Z'; }

// Most card values are short decimals: an integer significand MANT and a
// power of ten that are both exact in the target type give the correctly
// rounded value of MANT x 10^P10 (negated for NEG) in X with one
// multiplication or division, as a full conversion would; false for other
// values.
inline bool exact_decimal(std::uint64_t mant, long p10, bool neg, bool single, double& x) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (single) {
    if (mant > (std::uint64_t{1} << 24) || p10 < -10 || p10 > 10) return false;
    const float m = static_cast<float>(static_cast<std::int32_t>(mant));
    const float t = static_cast<float>(kPow10[p10 < 0 ? -p10 : p10]);
    const float v = p10 < 0 ? m / t : m * t;
    x = neg ? -v : v;
    return true;
  }
  if (mant > (std::uint64_t{1} << 53) || p10 < -22 || p10 > 22) return false;
  const double m = static_cast<double>(static_cast<std::int64_t>(mant)), t = kPow10[p10 < 0 ? -p10 : p10];
  const double v = p10 < 0 ? m / t : m * t;
  x = neg ? -v : v;
  return true;
}

}  // namespace

void set_fast_edits_for_tests(bool on) { g_fast = on; }

bool edit_int_fast(char* f, std::int64_t v, const Edit& ed, const EditMode& m) {
  if (!g_fast || (ed.op == Op::I && ed.has_d) || m.plus || ed.w <= 0) return false;
  return int_fast(f, v, ed.w);
}

bool edit_chars_fast(char* f, std::string_view s, const Edit& ed) {
  if (!g_fast || ed.w <= 0) return false;
  const auto w = static_cast<std::size_t>(ed.w);
  if (w <= s.size()) {
    std::memcpy(f, s.data(), w);
  } else {
    std::memset(f, ' ', w - s.size());
    std::memcpy(f + (w - s.size()), s.data(), s.size());
  }
  return true;
}

bool edit_real_fast(char* f, double v, const Edit& ed, const EditMode& m) {
  if (!g_fast || !std::isfinite(v)) return false;
  switch (ed.op) {
    case Op::E: case Op::D: case Op::ES: return e_fast(f, v, ed.op, ed.w, ed.d, ed.e, m.scale, m.plus);
    case Op::F: return f_fast(f, v, ed.w, ed.d, m.scale, m.plus);
    default: return false;
  }
}

void edit_real(std::string& out, double v, const Edit& ed, const EditMode& m) {
  switch (ed.op) {
    case Op::F: edit_f(out, v, ed.w, ed.d, m.scale, m.plus); break;
    case Op::G: edit_g(out, v, ed.w, ed.d, ed.e, m.scale, m.plus); break;
    default: edit_e(out, v, ed.op, ed.w, ed.d, ed.e, m.scale, m.plus); break;
  }
}

void edit_logical(std::string& out, bool v, const Edit& ed) {
  const int w = ed.has_w ? ed.w : 1;
  out.append(static_cast<std::size_t>(w - 1), ' ').push_back(v ? 'T' : 'F');
}

void edit_chars(std::string& out, std::string_view s, const Edit& ed) {
  if (!ed.has_w) {
    out.append(s);
  } else if (static_cast<std::size_t>(ed.w) <= s.size()) {
    out.append(s.substr(0, static_cast<std::size_t>(ed.w)));
  } else {
    out.append(static_cast<std::size_t>(ed.w) - s.size(), ' ').append(s);
  }
}

void list_int(std::string& out, std::int64_t v, int kind_bytes) {
  Edit ed{Op::I};
  ed.has_w = true;
  ed.w = kind_bytes == 1 ? 4 : kind_bytes == 2 ? 6 : kind_bytes == 4 ? 11 : 20;
  edit_int(out, v, ed, EditMode{});
}

// gfortran writes a REAL(4) list item in 16 columns with 9 significant
// digits, a REAL(8) item in 25 columns with 17: fixed form with trailing
// blanks where the exponent would stand for 0.1 <= |x| < 10**digits, else
// one digit before the point and an exponent (2 digits, 3 for REAL(8)).
void list_real(std::string& out, double v, bool single) {
  const int w = single ? 16 : 25, sig = single ? 9 : 17, n = single ? 4 : 5;
  if (special(out, v, w, false)) return;
  const double ax = std::fabs(v);
  if (ax == 0) {
    edit_f(out, v, w - n, sig - 1, 0, false);
    out.append(static_cast<std::size_t>(n), ' ');
    return;
  }
  std::string dig;
  const int kx = sci_digits(ax, sig, dig) + 1;
  if (kx >= 0 && kx <= sig) {
    edit_f(out, v, w - n, sig - kx, 0, false);
    out.append(static_cast<std::size_t>(n), ' ');
    return;
  }
  edit_e(out, v, Op::ES, w, sig - 1, single ? 2 : 3, 0, false);
}

std::optional<std::int64_t> read_int(std::string_view f, bool blank_zero) {
  std::size_t i = 0;
  while (i < f.size() && is_blank(f[i])) ++i;
  bool neg = false;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) neg = f[i++] == '-';
  std::uint64_t v = 0;
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (is_blank(c)) {
      if (!blank_zero) continue;
      c = '0';
    }
    if (c < '0' || c > '9') return std::nullopt;
    // Checked before the step: a 20th digit would wrap the unsigned value
    // around to a small number that passes for the one on the card.
    constexpr std::uint64_t kLimit = 9223372036854775808ULL;  // |INT64_MIN|
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (v > (kLimit - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  if (!neg && v > 9223372036854775807ULL) return std::nullopt;
  return neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
}

std::optional<double> read_real(std::string_view f, int d, int scale, bool blank_zero, bool single) {
  std::size_t i = 0, n = f.size();
  while (i < n && is_blank(f[i])) ++i;
  while (n > i && is_blank(f[n - 1]) && !blank_zero) --n;
  if (i == n) return 0.0;
  bool neg = false;
  if (f[i] == '+' || f[i] == '-') neg = f[i++] == '-';
  // NaN, Inf and Infinity are refused like 1E999: no input value of the
  // suite may be non-finite, and a NaN would pass every range check after it.
  if (i < n && is_letter(f[i])) return std::nullopt;
  // The digits and a decimal exponent, converted once (correct rounding).
  char small[64];
  std::string big;
  char* num = small;
  if (n - i + 16 > sizeof small) {
    big.resize(n - i + 16);
    num = big.data();
  }
  std::size_t len = 0;
  if (neg) num[len++] = '-';
  bool point = false, any = false;
  int frac = 0;
  // The significant digits as an integer too, while they fit 19 digits.
  std::uint64_t mant = 0;
  int mant_digits = 0;
  for (; i < n; ++i) {
    char c = f[i];
    if (is_blank(c)) {
      if (!blank_zero) continue;
      c = '0';
    }
    if (c >= '0' && c <= '9') {
      num[len++] = c;
      any = true;
      if (point) ++frac;
      if (mant != 0 || c != '0') {
        if (mant_digits < 19) mant = mant * 10 + static_cast<std::uint64_t>(c - '0');
        ++mant_digits;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  long ex = 0;
  bool has_exp = false;
  if (i < n) {
    char c = upper(f[i]);
    if (c == 'E' || c == 'D' || c == 'Q') {
      ++i;
      while (i < n && is_blank(f[i])) ++i;
    } else if (c != '+' && c != '-') {
      return std::nullopt;
    }
    bool eneg = false;
    if (i < n && (f[i] == '+' || f[i] == '-')) eneg = f[i++] == '-';
    bool edig = false;
    for (; i < n; ++i) {
      char ch = f[i];
      if (is_blank(ch)) {
        if (!blank_zero) continue;
        ch = '0';
      }
      if (ch < '0' || ch > '9') return std::nullopt;
      if (ex < 100000) ex = ex * 10 + (ch - '0');
      edig = true;
    }
    if (!edig) return std::nullopt;
    if (eneg) ex = -ex;
    has_exp = true;
  }
  long p10 = ex - (point ? frac : d) - (has_exp ? 0 : scale);
  if (double x; mant_digits <= 19 && exact_decimal(mant, p10, neg, single, x)) return x;
  if (p10 != 0) {
    num[len++] = 'e';
    len = static_cast<std::size_t>(std::to_chars(num + len, num + len + 12, p10).ptr - num);
  }
  if (single) {
    float x = 0;
    auto r = std::from_chars(num, num + len, x);
    if (r.ec == std::errc::result_out_of_range) {
      if (p10 < 0) return neg ? -0.0 : 0.0;  // underflow reads as zero
      return std::nullopt;
    }
    return x;
  }
  double x = 0;
  auto r = std::from_chars(num, num + len, x);
  if (r.ec == std::errc::result_out_of_range) {
    if (p10 < 0) return neg ? -0.0 : 0.0;
    return std::nullopt;
  }
  return x;
}

std::optional<bool> read_logical(std::string_view f) {
  std::size_t i = 0;
  while (i < f.size() && is_blank(f[i])) ++i;
  if (i < f.size() && f[i] == '.') ++i;
  if (i >= f.size()) return std::nullopt;
  char c = upper(f[i]);
  if (c == 'T') return true;
  if (c == 'F') return false;
  return std::nullopt;
}

std::optional<std::int64_t> parse_int_token(std::string_view tok) {
  if (tok.empty()) return std::nullopt;
  return read_int(tok, false);
}

std::optional<double> parse_real_token(std::string_view tok, bool single) {
  if (tok.empty()) return std::nullopt;
  // The usual token, [sign] digits [. digits] [E|D [sign] digits], in one
  // pass; any other form (and a value exact_decimal does not take) goes
  // through the field conversion, which reads every form.
  const char* p = tok.data();
  const char* const end = p + tok.size();
  const bool neg = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  std::uint64_t mant = 0;
  int digits = 0, frac = 0;
  bool any = false, point = false;
  for (; p < end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      any = true;
      if (point) ++frac;
      if (mant != 0 || c != '0') {
        mant = mant * 10 + static_cast<std::uint64_t>(c - '0');  // wraps only past 19 digits, which are refused
        ++digits;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  long ex = 0;
  bool form = any;
  if (p < end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
    ++p;
    const bool eneg = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* const first = p;
    for (; p < end && *p >= '0' && *p <= '9' && ex < 1000; ++p) ex = ex * 10 + (*p - '0');
    form = form && p != first;
    if (eneg) ex = -ex;
  }
  if (double x; form && p == end && digits <= 19 && exact_decimal(mant, ex - frac, neg, single, x)) return x;
  return read_real(tok, 0, 0, false, single);
}

void edit_int(std::string& out, std::int64_t v, const Edit& ed, const EditMode& m) {
  if (!ed.has_d && !m.plus && append_fast(out, ed.w, [&](char* f) { return int_fast(f, v, ed.w); })) return;
  char buf[24];
  int n = 0;
  std::uint64_t a = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  while (a) {
    buf[sizeof buf - 1 - n++] = static_cast<char>('0' + a % 10);
    a /= 10;
  }
  const int mind = ed.op == Op::I ? ed.d : 0;
  int zeros = mind > n ? mind - n : 0;
  if (n == 0 && mind == 0) {
    if (ed.op == Op::I && ed.has_d) {  // Iw.0 of zero: an all-blank field
      out.append(static_cast<std::size_t>(ed.w), ' ');
      return;
    }
    zeros = 1;
  }
  const int sign = (v < 0 || m.plus) ? 1 : 0;
  const int len = sign + zeros + n;
  const int w = ed.w == 0 ? len : ed.w;
  if (w <= 32 && len <= w) {  // the usual field: built in place, appended once
    char f[32];
    std::memset(f, ' ', sizeof f);
    char* p = f + sizeof f - n;
    std::memcpy(p, buf + sizeof buf - n, static_cast<std::size_t>(n));
    for (int z = 0; z < zeros; ++z) *--p = '0';
    if (sign) *--p = v < 0 ? '-' : '+';
    out.append(f + sizeof f - w, static_cast<std::size_t>(w));
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w));
  char* p = out.data() + at;
  if (len > w) {
    std::memset(p, '*', static_cast<std::size_t>(w));
    return;
  }
  std::memset(p, ' ', static_cast<std::size_t>(w - len));
  p += w - len;
  if (sign) *p++ = v < 0 ? '-' : '+';
  std::memset(p, '0', static_cast<std::size_t>(zeros));
  std::memcpy(p + zeros, buf + sizeof buf - n, static_cast<std::size_t>(n));
}

}  // namespace fio::detail
