#include "common/cards/user_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <algorithm>

#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace cards {

namespace {

// True when the file's first line ends with CR LF: the merged copy is then
// written with CR LF line ends too.
bool has_crlf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string line;
  return std::getline(in, line) && !line.empty() && line.back() == '\r';
}

constexpr std::size_t CARD_COLUMNS = 132;

bool is_comment(const std::string& rec) { return !rec.empty() && rec[0] == '*'; }

void copy_line(int unit, const std::string& rec) {
  if (rec.size() > CARD_COLUMNS)
    fio::write_record(unit, rec);
  else
    WRITE_TEXT(unit, rec);
}

void copy_lines(int unit, const std::vector<std::string>& recs) {
  for (const std::string& r : recs) copy_line(unit, r);
}

}  // namespace

std::vector<std::string> file_records(int unit, const std::string& name) {
  fio::open(unit, name, fio::Status::Old);
  std::vector<std::string> recs = rest_of(unit);
  fio::close(unit);
  return recs;
}

void merge_main(int unit, const std::string& scratch, const std::vector<std::string>& old, const MainMerge& m) {
  std::vector<std::string> values;
  for (const std::string& r : m.truss_cards)
    if (!is_comment(r)) values.push_back(r);
  std::size_t next_value = 0;

  fio::open(unit, scratch, fio::Status::Replace);
  int line = 0;
  for (const std::string& rec : old) {
    if (is_comment(rec)) {
      trace::WDEBUG(26.02f, 2);
      copy_line(unit, rec);
      trace::WDEBUG(26.08f, 2);
      continue;
    }
    ++line;
    const bool truss_cards = line >= m.line71 && line < m.line81;
    if (line == m.card41 && m.new_numnp > 0) {
      trace::WDEBUG(26.03f, 2);
      fio::write_record(unit, unclipped_record("(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))", m.new_numnp));
    } else if (truss_cards && m.values_only) {
      trace::WDEBUG(line == m.line71 ? 26.04f : 26.05f, 2);
      if (next_value < values.size()) copy_line(unit, values[next_value++]);
    } else if (line == m.line71) {
      trace::WDEBUG(26.04f, 2);
      copy_lines(unit, m.truss_cards);
    } else if (truss_cards) {
      trace::WDEBUG(26.05f, 2);  // the user's other truss cards are replaced
    } else if (line == m.line81 && !m.card81.empty()) {
      trace::WDEBUG(26.06f, 2);
      for (const std::string& r : m.card81) fio::write_record(unit, r);
    } else if (line == m.last_card && !m.activity.empty()) {
      copy_line(unit, rec);
      trace::WDEBUG(26.07f, 2);
      copy_lines(unit, m.activity);
    } else {
      copy_line(unit, rec);
    }
    trace::WDEBUG(26.08f, 2);
  }
  fio::close(unit);
}

void merge_mesh(int unit, const std::string& scratch, const std::vector<std::string>& old, const MeshMerge& m) {
  trace::WDEBUG(27, 1);
  const int last_node = m.numnp + 5;
  const int first_truss = m.numnp + 6 + (m.ncont > 0 ? m.ncont + 2 : 0) + (m.nbeam > 0 ? m.nbeam + 2 : 0);
  const int last_truss = first_truss + 1 + std::max(m.ntruss, 0);

  fio::open(unit, scratch, fio::Status::Replace);
  int line = 0;
  std::size_t k = 0;
  for (; k < old.size() && line < last_truss; ++k) {
    const std::string& rec = old[k];
    trace::WDEBUG(28, 1);
    if (is_comment(rec)) {
      if (line >= first_truss) continue;  // inside the truss block
      trace::WDEBUG(28.01f, 2);
      copy_line(unit, rec);
      continue;
    }
    ++line;
    if (line == 2) {
      trace::WDEBUG(28.02f, 2);
      fio::fwrite(unit, "('   NUMNP   NCONT   NBEAM  NTRUSS',/,4(2X,I6))", m.numnp + m.ngen, m.ncont, m.nbeam,
                  m.ntruss + m.nadd);
    } else if (line == 3) {
      trace::WDEBUG(28.03f, 2);  // the old count line
    } else if (line == last_node && m.ngen > 0) {
      copy_line(unit, rec);
      trace::WDEBUG(28.04f, 2);
      copy_lines(unit, m.nodes);
    } else if (line == first_truss) {
      trace::WDEBUG(28.05f, 2);
      copy_lines(unit, m.trusses);
    } else if (line < first_truss) {
      copy_line(unit, rec);
    }
  }
  const std::vector<std::string> after(old.begin() + static_cast<std::ptrdiff_t>(k), old.end());
  if (std::all_of(after.begin(), after.end(), is_comment)) {
    fio::lwrite(unit, " 0    ");
    fio::lwrite(unit, " 0    ");
  }
  copy_lines(unit, after);
  fio::close(unit);
}

void put_in_place(std::initializer_list<MergedFile> files) {
  // Every user file is checked before any is replaced, so a refusal leaves
  // all of them as they were.
  for (const MergedFile& f : files) platform::check_replaceable(platform::map_path(f.user_name));
  for (const MergedFile& f : files) {
    std::ifstream in(platform::map_path(f.scratch), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::filesystem::path user = platform::map_path(f.user_name);
    std::string content = text.str();
    if (has_crlf(user)) {
      std::string crlf;
      crlf.reserve(content.size() + content.size() / 40);
      for (const char c : content) {
        if (c == '\n') crlf.push_back('\r');
        crlf.push_back(c);
      }
      content = std::move(crlf);
    }
    platform::replace_file_atomically(user, content);
  }
  for (const MergedFile& f : files) {
    std::error_code ec;
    std::filesystem::remove(platform::map_path(f.scratch), ec);
    for (const std::string& name : f.consumed) std::filesystem::remove(platform::map_path(name), ec);
  }
}

std::vector<std::string> rest_of(int unit) {
  std::vector<std::string> recs;
  try {
    for (;;) recs.push_back(fio::read_record(unit));
  } catch (const fio::EndOfFile&) {
  }
  return recs;
}

int records_read(int unit) {
  const auto left = static_cast<int>(rest_of(unit).size());
  fio::rewind(unit);
  const auto total = static_cast<int>(rest_of(unit).size());
  fio::rewind(unit);
  for (int k = 0; k < total - left; ++k) fio::read_record(unit);
  return total - left;
}

}  // namespace cards
