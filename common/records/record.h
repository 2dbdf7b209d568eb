// Record schemas of the files the programs pass to each other.
//
// A record type holds the values of one record as named members and
// describes its layout once, for the writer and for the reader:
//
//   struct Example {
//     static constexpr std::string_view name = "GV3DIP.DAT control record 5";
//     static constexpr std::string_view format = "(20(I5,1X))";  // or records::LIST
//     static constexpr std::array<std::string_view, 2> fields = {"NIVEL", "IACTW"};
//     int nivel = 0, iactw = 0;
//     template <class S> static auto tie(S& r) { return std::tie(r.nivel, r.iactw); }
//     bool operator==(const Example&) const = default;
//   };
//
// `fields` names the values in the order `tie` lists the members (an array
// member is one field of several values). records::write writes a record with
// its FORMAT (or list-directed), records::read reads it back the way the
// reading program does: list-directed for value records, with the FORMAT
// for records holding text, or with the record's own static
// read_record(unit, r) where it has one (text lines written list-directed);
// likewise a record's static write_record(unit, r) writes it where the
// record widens its fields one by one.
// Unformatted direct-access records (format
// records::DIRECT) are written and read by record number.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "runtime/fio/fio.h"

namespace records {

// The format of a list-directed record.
inline constexpr std::string_view LIST = "*";
// The format of an unformatted direct-access record (written and read by
// record number: records::write(unit, rec, r), records::read(unit, rec, r)).
inline constexpr std::string_view DIRECT = "direct";

template <class R>
concept Record = requires(R& r, const R& c) {
  { R::name } -> std::convertible_to<std::string_view>;
  { R::format } -> std::convertible_to<std::string_view>;
  R::fields.size();
  R::tie(r);
  R::tie(c);
};

namespace detail {
inline bool fits5(long long v) { return v >= -9999 && v <= 99999; }
template <class T>
bool fits(const fio::Arr<T>& v) {
  if constexpr (std::is_integral_v<std::remove_cv_t<T>>) {
    for (std::size_t k = 0; k < v.n; ++k)
      if (!fits5(static_cast<long long>(v.p[k]))) return false;
  }
  return true;
}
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
template <class T>
constexpr bool is_text() {
  using U = std::remove_cvref_t<T>;
  return std::is_same_v<U, std::string>;
}
template <class R>
constexpr std::size_t tied_count() {
  return std::tuple_size_v<decltype(R::tie(std::declval<R&>()))>;
}
}  // namespace detail

// A FORMAT text with every I5 descriptor made I11.
std::string widen_i5(std::string_view fmt);

// Records whose FORMAT has I5 fields: when an integer does not fit its five
// columns (a six-digit step count, a negative five-digit element number) the
// record is written with I11 fields instead, so the list-directed reader
// still gets every value, in the same order and number; otherwise the record
// is written with the FORMAT as given.
template <class... A>
void write_i5(int unit, std::string_view fmt, const A&... a) {
  if ((detail::fits(a) && ...))
    fio::fwrite(unit, fmt, a...);
  else
    fio::fwrite(unit, widen_i5(fmt), a...);
}

// Writes one record: list-directed, or with its FORMAT by the I5 rule above,
// or with the record's own static write_record(unit, r) where it has one
// (fields widened one by one).
template <Record R>
void write(int unit, const R& r) {
  static_assert(detail::tied_count<R>() == R::fields.size(), "one name per field");
  if constexpr (requires { R::write_record(unit, r); }) {
    R::write_record(unit, r);
    return;
  }
  std::apply(
      [&](const auto&... v) {
        if (R::format == LIST) fio::lwrite(unit, v...);
        else write_i5(unit, R::format, v...);
      },
      R::tie(r));
}

// Reads one record into `r`. Arrays and vectors take as many values as they
// hold (size a vector before the read). Value records are read
// list-directed, so a widened record reads as the narrow one; records with
// text are read with their FORMAT. A failure is the runtime's EndOfFile or
// DataError (file, unit and record number in its message), unchanged.
template <Record R>
void read(int unit, R& r) {
  static_assert(detail::tied_count<R>() == R::fields.size(), "one name per field");
  if constexpr (requires { R::read_record(unit, r); }) {
    // A record with a reader of its own (text lines written list-directed).
    R::read_record(unit, r);
  } else {
    std::apply(
        [&](auto&... v) {
          constexpr bool text = (detail::is_text<decltype(v)>() || ...);
          if constexpr (text) {
            if (R::format != LIST) {
              fio::fread(unit, R::format, v...);
              return;
            }
          }
          fio::lread(unit, v...);
        },
        R::tie(r));
  }
}
template <Record R>
R read(int unit) {
  R r;
  read(unit, r);
  return r;
}

// Direct-access records by record number (1-based); the record length is
// the unit's.
template <Record R>
void write(int unit, long rec, const R& r) {
  static_assert(R::format == DIRECT, "a direct-access record");
  std::apply([&](const auto&... v) { fio::dwrite(unit, rec, v...); }, R::tie(r));
}
template <Record R>
void read(int unit, long rec, R& r) {
  static_assert(R::format == DIRECT, "a direct-access record");
  std::apply([&](auto&... v) { fio::dread(unit, rec, v...); }, R::tie(r));
}

// A file of several records in a fixed order (KEYDIM.TMP of each family):
// K::records(k) ties them in file order; write and read go through them.
template <class K>
concept RecordFile = requires(K& k, const K& c) {
  K::records(k);
  K::records(c);
};
template <RecordFile K>
void write(int unit, const K& k) {
  std::apply([&](const auto&... r) { (write(unit, r), ...); }, K::records(k));
}
template <RecordFile K>
void read(int unit, K& k) {
  std::apply([&](auto&... r) { (read(unit, r), ...); }, K::records(k));
}

}  // namespace records
