/*
 * Merges generated cards into the user's main and mesh files and replaces those files as a set.
 * The merge routines write scratch files, which are then read back as text with the line ends of
 * the user's file. That text either replaces the user's files at once or is held in job-folder
 * copies for another reading pass. The held list is shared state: it redirects file names while
 * the pass reads, and it is emptied when the files are put in place. Record numbers in the merges
 * count only records that are not comments.
 */
#include "common/cards/user_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <algorithm>

#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace cards {

namespace {

// True when the file's first line ends with CR LF: the merged copy is then
// written with CR LF line ends too.
bool has_crlf(const std::filesystem::path& p) {
  // Binary mode keeps the carriage return visible on platforms that would drop it in text mode. A
  // missing or empty file counts as having plain line ends.
  std::ifstream in(p, std::ios::binary);
  std::string line;
  return std::getline(in, line) && !line.empty() && line.back() == '\r';
}

constexpr std::size_t CARD_COLUMNS = 132;

bool is_comment(const std::string& rec) { return !rec.empty() && rec[0] == '*'; }

// WRITE_TEXT cuts at column 132, so a longer record is written whole by the other routine. Shorter
// ones lose their trailing blanks.
void copy_line(int unit, const std::string& rec) {
  if (rec.size() > CARD_COLUMNS)
    fio::write_record(unit, rec);
  else
    WRITE_TEXT(unit, rec);
}

void copy_lines(int unit, const std::vector<std::string>& recs) {
  for (const std::string& r : recs) copy_line(unit, r);
}

// The value record REC replaces the user's record OLD (line LINE of FILE)
// one for one: it must read as OLD did, with as many items, every one a
// number, or the files are left as they are.
void check_reads_as(const std::string& rec, const std::string& old, const std::string& file, int line) {
  std::vector<float> v(static_cast<std::size_t>(std::max(count_items(old, nullptr), 1)));
  // The item counts are compared first, then the items are converted as numbers. For an old record
  // "1 2.5", a new "1 3.5" passes, while "1" and "1 x" are refused.
  bool reads = count_items(rec, nullptr) == count_items(old, nullptr);
  if (reads) {
    try {
      fio::liread(rec, fio::arr(v.data(), v.size()));
    } catch (const fio::IoError&) {
      reads = false;
    }
  }
  if (reads) return;
  // Names can be blank-padded, so only the part up to the last nonblank is used. For an all-blank
  // name the search gives npos, and adding 1 wraps it to 0, which appends nothing.
  std::string where(1, ' ');
  where.append(file, 0, file.find_last_not_of(' ') + 1).append(" line ").append(std::to_string(line)).append(":");
  std::string text(1, ' ');
  text.append(rec, 0, rec.find_last_not_of(' ') + 1);
  handoff::input_error_noloc(
      {fio::liwrite(" THE REWRITTEN RECORD DOES NOT READ BACK AS THE ONE IT REPLACES"), fio::liwrite(where),
       fio::liwrite(text)},
      109);
}

}  // namespace

std::vector<std::string> file_records(int unit, const std::string& name) {
  fio::open(unit, name, fio::Status::Old);
  std::vector<std::string> recs = rest_of(unit);
  fio::close(unit);
  return recs;
}

void merge_main(int unit, const std::string& scratch, const std::vector<std::string>& old, const MainMerge& m) {
  // Comments among the new truss cards are left out here, because in the values-only case each
  // value record has to pair with one user record.
  std::vector<std::string> values;
  for (const std::string& r : m.truss_cards)
    if (!is_comment(r)) values.push_back(r);
  std::size_t next_value = 0;

  fio::open(unit, scratch, fio::Status::Replace);
  int line = 0;
  for (const std::string& rec : old) {
    // Comments are copied before the count goes up, so they do not shift the card positions in m,
    // and the user's comments inside the truss cards stay.
    if (is_comment(rec)) {
      trace::WDEBUG(26.02f, 2);
      copy_line(unit, rec);
      trace::WDEBUG(26.08f, 2);
      continue;
    }
    ++line;
    // The range stops before line81. With line71 = 10 and line81 = 13 the truss cards are records
    // 10 to 12; unless only values change, the new block is written at 10, and 11 and 12 are
    // dropped.
    const bool truss_cards = line >= m.line71 && line < m.line81;
    if (line == m.card41 && m.new_numnp > 0) {
      trace::WDEBUG(26.03f, 2);
      fio::write_record(unit, unclipped_record("(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))", m.new_numnp));
    } else if (truss_cards && m.values_only) {
      trace::WDEBUG(line == m.line71 ? 26.04f : 26.05f, 2);
      if (next_value < values.size()) {
        check_reads_as(values[next_value], rec, m.file, line);
        copy_line(unit, values[next_value++]);
      }
    } else if (line == m.line71) {
      trace::WDEBUG(26.04f, 2);
      copy_lines(unit, m.truss_cards);
    } else if (truss_cards) {
      trace::WDEBUG(26.05f, 2);  // the user's other truss cards are replaced
    } else if (line == m.line81 && !m.card81.empty()) {
      trace::WDEBUG(26.06f, 2);
      for (const std::string& r : m.card81) fio::write_record(unit, r);
    } else if (line == m.last_card && !m.activity.empty()) {
      // The activity cards go in after the user's last card, so that card is copied first.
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
  // The contact and beam blocks take two records more than their count and are absent when the
  // count is 0. With numnp = 12, ncont = 3, nbeam = 0 and ntruss = 1, the last node is record 17
  // and the truss block runs from 23 to 25.
  const int first_truss = m.numnp + 6 + (m.ncont > 0 ? m.ncont + 2 : 0) + (m.nbeam > 0 ? m.nbeam + 2 : 0);
  const int last_truss = first_truss + 1 + std::max(m.ntruss, 0);

  fio::open(unit, scratch, fio::Status::Replace);
  int line = 0;
  std::size_t k = 0;
  // The loop ends as soon as the last truss record is counted, so k then points to the first
  // record behind the block, comments included.
  for (; k < old.size() && line < last_truss; ++k) {
    const std::string& rec = old[k];
    trace::WDEBUG(28, 1);
    if (is_comment(rec)) {
      // Comments between the old truss records go with the block that is replaced; those ahead of
      // its first record are kept.
      if (line >= first_truss) continue;  // inside the truss block
      trace::WDEBUG(28.01f, 2);
      copy_line(unit, rec);
      continue;
    }
    ++line;
    if (line == 2) {
      trace::WDEBUG(28.02f, 2);
      // The slash in the format makes two records, the heading and the new counts, which is why
      // record 3 of the user's file is passed over.
      fio::fwrite(unit, "('   NUMNP   NCONT   NBEAM  NTRUSS',/,4(2X,I6))", m.numnp + m.ngen, m.ncont, m.nbeam,
                  m.ntruss + m.nadd);
    } else if (line == 3) {
      trace::WDEBUG(28.03f, 2);  // the old count line
    } else if (line == last_node && m.ngen > 0) {
      // The generated nodes follow the user's last node, ahead of any contact, beam or truss
      // block.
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
  // This also holds when nothing follows the truss block. The two zero records are then written
  // ahead of any remaining comments.
  if (std::all_of(after.begin(), after.end(), is_comment)) {
    fio::lwrite(unit, " 0    ");
    fio::lwrite(unit, " 0    ");
  }
  copy_lines(unit, after);
  fio::close(unit);
}

namespace {

// The new text of a merged file: its scratch file, with CR LF line ends
// where the user's file has them.
NewText new_text(const MergedFile& f) {
  std::ifstream in(platform::map_path(f.scratch), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  if (has_crlf(platform::map_path(f.user_name))) {
    std::string crlf;
    crlf.reserve(content.size() + content.size() / 40);
    for (const char c : content) {
      // A carriage return goes in front of each line feed, so "1\n2\n" becomes "1\r\n2\r\n". The
      // scratch text must have plain line feeds, or the returns would double.
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    content = std::move(crlf);
  }
  std::vector<std::string> consumed = f.consumed;
  // The scratch file joins the files to be deleted once its text has been used.
  consumed.push_back(f.scratch);
  return {f.user_name, std::move(content), std::move(consumed)};
}

void remove_files(const std::vector<std::string>& names) {
  // With the error code overload, a file that is missing or cannot be deleted does not stop the
  // run.
  std::error_code ec;
  for (const std::string& name : names) std::filesystem::remove(platform::map_path(name), ec);
}

// Every user file is checked before any is replaced, so a refusal leaves
// all of them as they were.
// They are replaced together: a kill at any moment leaves, for the next
// run, all of them as they were or all replaced.
void replace_all(const std::vector<NewText>& files) {
  std::vector<platform::Replacement> set;
  for (const NewText& f : files) set.push_back({platform::map_path(f.user_name), f.text});
  platform::replace_files_together(set);
  // Scratch files are deleted only after the replacement has returned, so they are still there if
  // it throws.
  for (const NewText& f : files) remove_files(f.consumed);
}

struct Held {
  NewText file;
  std::string copy;  // the job folder's copy the next pass reads
};
// One list for the whole program run, created at the first call, so what one pass holds is seen by
// the next.
std::vector<Held>& held() {
  static std::vector<Held> h;
  return h;
}

}  // namespace

void put_in_place(std::initializer_list<MergedFile> files) {
  std::vector<NewText> texts;
  for (const MergedFile& f : files) texts.push_back(new_text(f));
  replace_all(texts);
}

void hold_texts_for_read_back(const std::vector<NewText>& files) {
  // The check comes before the list is cleared: a refusal leaves earlier held files and the
  // scratch files untouched.
  for (const NewText& f : files) platform::check_replaceable(platform::map_path(f.user_name));
  held().clear();
  for (const NewText& f : files) {
    Held h{f, "TTHELD" + std::to_string(held().size() + 1) + ".TMP"};
    std::ofstream out(platform::map_path(h.copy), std::ios::binary | std::ios::trunc);
    out << f.text;
    out.close();
    // The stream is tested after the close, so a failure while the last buffered text is written
    // out is noticed too.
    if (!out) throw fio::IoError("cannot write the rewritten text of " + f.user_name + " to " + h.copy, 0, h.copy, 0);
    held().push_back(std::move(h));
  }
  // The scratch files are in the held texts: the next pass writes its own.
  for (Held& h : held()) {
    // This runs only once each copy has been written. From here on the copy is the one file to
    // delete when the text is put in place.
    remove_files(h.file.consumed);
    h.file.consumed = {h.copy};
  }
}

void hold_for_read_back(std::initializer_list<MergedFile> files) {
  std::vector<NewText> texts;
  for (const MergedFile& f : files) texts.push_back(new_text(f));
  hold_texts_for_read_back(texts);
}

// Names are compared exactly, trailing blanks included, so the caller must pass the name in the
// form in which it was held.
std::string file_to_read(const std::string& name) {
  for (const Held& h : held())
    if (h.file.user_name == name) return h.copy;
  return name;
}

std::string as_user_file(const std::string& file) {
  for (const Held& h : held()) {
    std::error_code ec;
    // The paths are compared as files on disk, so different spellings of one file match. If a file
    // does not exist, the error code is set and the name comes back unchanged.
    if (std::filesystem::equivalent(platform::map_path(h.copy), std::filesystem::path(file), ec))
      return "rewritten " + platform::map_path(h.file.user_name).string();
  }
  return file;
}

void put_held_in_place() {
  if (held().empty()) return;
  std::vector<NewText> texts;
  for (const Held& h : held()) texts.push_back(h.file);
  // The list is emptied before the replacement, so file_to_read gives the user's own name again
  // even if the replacement throws.
  held().clear();
  replace_all(texts);
}

// Reports and changes nothing: the list and the copies stay, so the new text can still be found
// under the name printed.
void note_read_back_failure() {
  if (held().empty()) return;
  for (const Held& h : held())
    fio::lwrite(fio::CONSOLE, " THE PASS STOPPED ON THE REWRITTEN FILES: " +
                                  h.file.user_name.substr(0, h.file.user_name.find_last_not_of(' ') + 1) +
                                  " IS LEFT AS IT WAS, ITS NEW TEXT IS IN " + h.copy);
}

// The end of the file is the normal way out of the loop and leaves the unit at its end; other read
// errors pass on to the caller.
std::vector<std::string> rest_of(int unit) {
  std::vector<std::string> recs;
  try {
    for (;;) recs.push_back(fio::read_record(unit));
  } catch (const fio::EndOfFile&) {
  }
  return recs;
}

// Works out the position from two counts and then restores it. With 10 records and 4 already read,
// 6 are left, the result is 4, and after the rewind 4 records are read again so that the fifth
// comes next.
int records_read(int unit) {
  const auto left = static_cast<int>(rest_of(unit).size());
  fio::rewind(unit);
  const auto total = static_cast<int>(rest_of(unit).size());
  fio::rewind(unit);
  for (int k = 0; k < total - left; ++k) fio::read_record(unit);
  return total - left;
}

}  // namespace cards
