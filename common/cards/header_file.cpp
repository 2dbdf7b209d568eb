// The header file: the names of the mesh, main and post files, their
// comment-free working copies and the counts record of the mesh file.
#include "common/cards/cards.h"
#include "common/units/units.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace cards {

namespace {

constexpr int kUnreadableHeader = 1111;

bool is_comment(const std::string& rec20) { return !rec20.empty() && rec20[0] == '*'; }

std::string read20(int unit) {
  std::string rec(20, ' ');
  fio::fread(unit, "(20A1)", fio::Chars{rec.data(), 1, 20});
  return rec;
}

// Label line, then the name line after it, comments skipped.
std::string read_header_name(int ihdr) {
  while (is_comment(read20(ihdr))) {
  }
  while (is_comment(read20(ihdr))) {
  }
  fio::backspace(ihdr);
  std::string name(132, ' ');
  fio::fread(ihdr, "(A132)", name);
  FILEPATH(name);
  return name;
}

}  // namespace

HeaderNames& header_names() {
  static HeaderNames h;
  return h;
}

MeshCounts FILETYPE(int ihdr, int imesh, int itmesh, int ipost, int itpost) {
  MeshCounts counts;
  HeaderNames& names = header_names();
  try {
    names.mesh = read_header_name(ihdr);
    names.main = read_header_name(ihdr);
    names.post = read_header_name(ihdr);
  } catch (const fio::EndOfFile&) {
    platform::stop(kUnreadableHeader);
  } catch (const fio::DataError&) {
    platform::stop(kUnreadableHeader);
  }
  fio::close(ihdr);
  fio::open(imesh, names.mesh, fio::Status::Old);
  fio::open(itmesh, "TEMPMESH.TMP", fio::Status::Unknown);
  fio::open(ipost, names.post, fio::Status::Old);
  fio::open(itpost, "TEMPPOST.TMP", fio::Status::Unknown);
  CKCOMT(imesh, itmesh);
  CKCOMT(ipost, itpost);
  fio::close(imesh);
  fio::close(ipost);
  fio::close(itpost);
  try {
    (void)read20(itmesh);
    (void)read20(itmesh);
  } catch (const fio::EndOfFile&) {
    platform::stop(kUnreadableHeader);
  }
  fio::lread(itmesh, counts.numnp, counts.ncont, counts.nbeam, counts.ntruss);
  return counts;
}

void FILEPATH(std::string& name132) {
  if (name132.size() < 132) name132.resize(132, ' ');
  if (name132.substr(0, 30).find('\\') != std::string::npos) return;
  const std::size_t lead = std::min(name132.find_first_not_of(' '), name132.size());
  // The rest of the name is kept whole (also past column 129), so a long
  // name is not silently cut to another file's name.
  std::string rest = name132.substr(lead);
  rest.erase(rest.find_last_not_of(' ') + 1);
  fio::open(units::T77, "T77.TMP", fio::Status::Unknown);
  fio::fwrite(units::T77, "(A,A)", "..\\", rest);
  fio::rewind(units::T77);
  std::string out;
  fio::fread(units::T77, "(A)", out);
  fio::close(units::T77, true);
  if (out.size() < 132) out.resize(132, ' ');
  name132 = out;
}

}  // namespace cards
