/*
 * Settles which kernel copy the process uses by checking the text of GRUV_ISA against the
 * processor's abilities. isa_setting keeps the result of read_setting, which hands processor_isa
 * to parse_isa as the ceiling. The loops count down through the enum values, so these must stay
 * contiguous from 0.
 */
#include "runtime/platform/isa.h"

#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The copies a processor whose best is `best` runs, best first: "avx2 or base".
std::string allowed(Isa best) {
  std::string s;
  for (int i = static_cast<int>(best); i >= 0; --i) {
    // For avx512 the separators give "avx512, avx2 or base".
    s += isa_name(static_cast<Isa>(i));
    if (i == 1) s += " or ";
    else if (i > 1) s += ", ";
  }
  return s;
}

// A variable set to an empty text is not unset: parse_isa refuses it.
Isa read_setting() {
  const char* v = std::getenv("GRUV_ISA");
  if (v == nullptr) return processor_isa();
  return parse_isa(v, processor_isa());
}

}  // namespace

std::string_view isa_name(Isa isa) {
  switch (isa) {
    case Isa::avx512: return "avx512";
    case Isa::avx2: return "avx2";
    default: return "base";
  }
}

Isa processor_isa() {
#if defined(__GNUC__) && defined(__x86_64__)
  // The AVX-512 copy is compiled for AVX-512F with AVX2 and FMA.
  const bool fma = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (fma && __builtin_cpu_supports("avx512f")) return Isa::avx512;
  if (fma) return Isa::avx2;
#endif
  return Isa::base;
}

Isa parse_isa(std::string_view text, Isa best) {
  std::string_view t = text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  std::string lower(t);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Starting at `best` refuses higher names like misspellings: with avx2, "avx512" matches
  // nothing.
  for (int i = static_cast<int>(best); i >= 0; --i)
    if (lower == isa_name(static_cast<Isa>(i))) return static_cast<Isa>(i);
  const std::string where = best == Isa::avx512 ? "" : " on this processor";
  throw IsaSettingError("GRUV_ISA must be " + allowed(best) + where + ", not \"" + std::string(text) + "\"");
}

Isa isa_setting() {
  // If read_setting throws, the static stays uninitialized and the next call tries again.
  static const Isa isa = read_setting();
  return isa;
}

}  // namespace platform
