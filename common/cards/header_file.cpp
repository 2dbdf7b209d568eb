// The header file: the names of the mesh, main and post files, their
// comment-free working copies and the counts record of the mesh file.
#include "common/cards/cards.h"
#include "common/cards/user_files.h"
#include "common/handoff/handoff.h"
#include "common/units/units.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace cards {

namespace {

constexpr int kUnreadableHeader = 1111;

bool is_comment(const std::string& rec20) { return !rec20.empty() && rec20[0] == '*'; }

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The header cannot be used: say why on the console and to the front end
// (the error block's hand-over and status 1), then the header stop.
[[noreturn]] void header_stop(const std::string& file, const std::string& why) {
  const std::string banner = "************* ERROR IN THE USER INPUT **************";
  std::string line = " ";
  line.append(trimmed(file)).append(": ").append(why);
  fio::lwrite(fio::CONSOLE, banner);
  fio::lwrite(fio::CONSOLE, line);
  handoff::hand_over({" " + banner, " " + line}, handoff::run_mode());
  handoff::END_PROG(units::STATUS, 1);
  platform::stop(kUnreadableHeader);
}

std::string read20(int unit) {
  std::string rec(20, ' ');
  fio::fread(unit, "(20A1)", fio::Chars{rec.data(), 1, 20});
  return rec;
}

// Label line, then the name line after it, comments skipped. A name longer
// than the 132-column field would be cut to the name of another file.
std::string read_header_name(int ihdr, const char* which) {
  while (is_comment(read20(ihdr))) {
  }
  while (is_comment(read20(ihdr))) {
  }
  fio::backspace(ihdr);
  std::string whole = fio::read_record(ihdr);
  if (!whole.empty() && whole.back() == '\r') whole.pop_back();
  if (trimmed(whole).size() > 132)
    header_stop(fio::file_name(ihdr), std::string("the ") + which + " file name has " +
                                          std::to_string(trimmed(whole).size()) +
                                          " characters, more than its field of 132 holds");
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
  const char* which = "mesh";
  try {
    names.mesh = read_header_name(ihdr, which);
    which = "main";
    names.main = read_header_name(ihdr, which);
    which = "post";
    names.post = read_header_name(ihdr, which);
  } catch (const fio::EndOfFile& e) {
    header_stop(e.file(), std::string("the header file ends before the ") + which +
                              " file name (a label line, then the name line, for the mesh, main and post files)");
  } catch (const fio::DataError& e) {
    header_stop(e.file(), std::string("the ") + which + " file name cannot be read: " + e.what());
  }
  fio::close(ihdr);
  fio::open(imesh, file_to_read(names.mesh), fio::Status::Old);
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
    header_stop(names.mesh, "the mesh file holds no title and counts records (NUMNP NCONT NBEAM NTRUSS)");
  }
  fio::lread(itmesh, counts.numnp, counts.ncont, counts.nbeam, counts.ntruss);
  return counts;
}

void FILEPATH(std::string& name132) {
  if (name132.size() < 132) name132.resize(132, ' ');
  if (name132.substr(0, 30).find('\\') != std::string::npos) return;
  const std::size_t lead = std::min(name132.find_first_not_of(' '), name132.size());
  // An absolute host path is used as written, never made relative to "..\".
  if (lead < name132.size() && name132[lead] == '/') {
    name132 = name132.substr(lead);
    if (name132.size() < 132) name132.resize(132, ' ');
    return;
  }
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
