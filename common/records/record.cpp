#include "common/records/record.h"

namespace records {

std::string widen_i5(std::string_view fmt) {
  std::string s(fmt);
  for (std::size_t at = 0; (at = s.find("I5", at)) != std::string::npos; at += 3) s.replace(at, 2, "I11");
  return s;
}

void rethrow_in(std::string_view record_name) {
  const std::string in = " (reading " + std::string(record_name) + ")";
  try {
    throw;
  } catch (const fio::EndOfFile& e) {
    throw fio::EndOfFile(e.what() + in, e.unit(), e.file(), e.record());
  } catch (const fio::DataError& e) {
    throw fio::DataError(e.what() + in, e.unit(), e.file(), e.record());
  } catch (const fio::FileError& e) {
    throw fio::FileError(e.what() + in, e.unit(), e.file(), e.record());
  } catch (const fio::FormatError& e) {
    throw fio::FormatError(e.what() + in, e.unit(), e.file(), e.record());
  }
}

}  // namespace records
