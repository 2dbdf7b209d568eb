// Access to the elements of I/O list items (fio::Item) by index.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/fio/fio.h"

namespace fio::detail {

inline bool is_integer(Type t) { return t <= Type::Int8; }
inline bool is_real(Type t) { return t == Type::Real4 || t == Type::Real8; }

inline std::size_t elements(const Item& it) { return it.str ? 1 : it.count; }

// Size of one element in bytes (its unformatted external size).
inline std::size_t element_bytes(const Item& it) {
  switch (it.type) {
    case Type::Int1: return 1;
    case Type::Int2: return 2;
    case Type::Int4: case Type::Real4: case Type::Logical4: return 4;
    case Type::Int8: case Type::Real8: return 8;
    case Type::Char: return it.str ? it.str->size() : it.len;
  }
  return 0;
}

inline int int_bytes(Type t) {
  switch (t) {
    case Type::Int1: return 1;
    case Type::Int2: return 2;
    case Type::Int4: return 4;
    default: return 8;
  }
}

inline std::int64_t get_int(const Item& it, std::size_t i) {
  switch (it.type) {
    case Type::Int1: return static_cast<const std::int8_t*>(it.cptr)[i];
    case Type::Int2: return static_cast<const std::int16_t*>(it.cptr)[i];
    case Type::Int4: return static_cast<const std::int32_t*>(it.cptr)[i];
    default: return static_cast<const std::int64_t*>(it.cptr)[i];
  }
}
inline double get_real(const Item& it, std::size_t i) {
  if (it.type == Type::Real4) return static_cast<const float*>(it.cptr)[i];
  return static_cast<const double*>(it.cptr)[i];
}
inline bool get_logical(const Item& it, std::size_t i) { return static_cast<const bool*>(it.cptr)[i]; }
inline std::string_view get_chars(const Item& it, std::size_t i) {
  if (it.str) return *it.str;
  return std::string_view(static_cast<const char*>(it.cptr) + i * it.len, it.len);
}

// Stores an integer; false when it does not fit the item's kind.
inline bool set_int(const Item& it, std::size_t i, std::int64_t v) {
  switch (it.type) {
    case Type::Int1:
      if (v < -128 || v > 127) return false;
      static_cast<std::int8_t*>(it.ptr)[i] = static_cast<std::int8_t>(v);
      return true;
    case Type::Int2:
      if (v < -32768 || v > 32767) return false;
      static_cast<std::int16_t*>(it.ptr)[i] = static_cast<std::int16_t>(v);
      return true;
    case Type::Int4:
      if (v < INT32_MIN || v > INT32_MAX) return false;
      static_cast<std::int32_t*>(it.ptr)[i] = static_cast<std::int32_t>(v);
      return true;
    default:
      static_cast<std::int64_t*>(it.ptr)[i] = v;
      return true;
  }
}
inline void set_real(const Item& it, std::size_t i, double v) {
  if (it.type == Type::Real4) static_cast<float*>(it.ptr)[i] = static_cast<float>(v);
  else static_cast<double*>(it.ptr)[i] = v;
}
inline void set_logical(const Item& it, std::size_t i, bool v) { static_cast<bool*>(it.ptr)[i] = v; }

// Assigns text to a character element as Fortran assigns to CHARACTER*len:
// cut or padded with blanks. An empty std::string target takes the text.
// The text is HAVE followed by blanks up to WIDTH characters (a field that
// runs past the end of its record).
inline void set_chars_padded(const Item& it, std::size_t i, std::string_view have, std::size_t width) {
  if (it.str) {
    const std::size_t len = it.str->empty() ? width : it.str->size();
    it.str->assign(have.substr(0, len));
    it.str->resize(len, ' ');
    return;
  }
  char* p = static_cast<char*>(it.ptr) + i * it.len;
  const std::size_t n = have.size() < it.len ? have.size() : it.len;
  std::memcpy(p, have.data(), n);
  std::memset(p + n, ' ', it.len - n);
}
inline void set_chars(const Item& it, std::size_t i, std::string_view text) {
  set_chars_padded(it, i, text, text.size());
}
// Length of a character element as a target (0: takes what it is given).
inline std::size_t char_target_len(const Item& it) { return it.str ? it.str->size() : it.len; }

}  // namespace fio::detail
