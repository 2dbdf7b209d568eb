#pragma once
// Records of the solver input whose FORMAT has I5 fields: when an integer
// does not fit its five columns (a six-digit step count, a negative
// five-digit element number) the record is written with I11 fields instead,
// so the list-directed reader still gets every value, in the same order and
// number; otherwise the record is written with the FORMAT as given.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/fio/fio.h"

namespace prep3d {

namespace detail {
inline bool fits5(long long v) { return v >= -9999 && v <= 99999; }
template <class T>
bool fits(const T& v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_integral_v<U>) {
    return fits5(static_cast<long long>(v));
  } else if constexpr (requires { v.begin(); v.end(); } && !std::is_convertible_v<U, std::string_view>) {
    using E = std::remove_cvref_t<decltype(*v.begin())>;
    if constexpr (std::is_integral_v<E>) {
      for (const auto& e : v)
        if (!fits5(static_cast<long long>(e))) return false;
    }
    return true;
  } else {
    return true;
  }
}
std::string widen_i5(std::string_view fmt);
}  // namespace detail

// Copy every remaining record of unit `from` to unit `to`, each read and
// written "(A126)", up to the end of `from` (no line count limit).
void copy_records(int from, int to);

template <class... A>
void write_i5(int unit, std::string_view fmt, const A&... a) {
  if ((detail::fits(a) && ...))
    fio::fwrite(unit, fmt, a...);
  else
    fio::fwrite(unit, detail::widen_i5(fmt), a...);
}

}  // namespace prep3d
