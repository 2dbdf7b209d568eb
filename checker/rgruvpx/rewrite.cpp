#include "checker/rgruvpx/rewrite.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "checker/rgruvpx/checks.h"
#include "common/cards/cards.h"
#include "common/cards/user_files.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace checkerpx {

namespace {

bool is_comment(const std::string& l) { return !l.empty() && l[0] == '*'; }

// The lines of a scratch file of the job folder.
std::vector<std::string> scratch_lines(const char* name) {
  return read_user_text(name).lines;
}

// The one-value or four-value card the rewrite writes itself.
template <class... A>
std::string count_record(const A&... a) {
  const std::string rec = fio::iwrite("(1X,I6,1X,9(I5,1X))", a...);
  return rec.find('*') == std::string::npos ? rec : fio::iwrite("(1X,I11,1X,9(I11,1X))", a...);
}

// The integers of a card line, read as the card reader reads them.
std::vector<int> line_values(const std::string& line) {
  std::vector<int> out;
  std::string item;
  for (const char c : line + " ") {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!item.empty()) {
        try {
          out.push_back(cards::ival(std::stof(item)));
        } catch (const std::exception&) {
          out.push_back(INT32_MIN);
        }
      }
      item.clear();
    } else if (c != '\r') {
      item.push_back(c);
    }
  }
  return out;
}

// The non-comment line K (1-based) of TEXT holds FIRST as its first value.
void expect_card(const UserText& text, const std::string& file, int k, int first, const char* card) {
  int n = 0;
  for (const std::string& l : text.lines) {
    if (is_comment(l)) continue;
    if (++n < k) continue;
    const std::vector<int> v = line_values(l);
    if (!v.empty() && v[0] == first) return;
    break;
  }
  // The file changed since the pass read it: it is left as it is.
  const std::string location = std::string(" ERROR IN CARD GROUP ") + card + " ";
  handoff::input_error_block(BANNER52, &location,
                             {fio::liwrite(std::string(" Card ") + card + " is not where the pass read it in"),
                              fio::liwrite(" " + file)},
                             109);
}

// Lines are written as the line writer writes them: without their trailing
// blanks, a blank line as one blank; a line is never cut.
std::string joined(const std::vector<std::string>& lines, bool crlf) {
  std::string out;
  for (const std::string& l : lines) {
    const auto end = l.find_last_not_of(' ');
    out += end == std::string::npos ? std::string(" ") : l.substr(0, end + 1);
    out += crlf ? "\r\n" : "\n";
  }
  return out;
}

void add_lines(std::vector<std::string>& out, const std::vector<std::string>& lines) {
  out.insert(out.end(), lines.begin(), lines.end());
}

}  // namespace

UserText read_user_text(const std::string& name) {
  UserText t;
  std::ifstream in(platform::map_path(name), std::ios::binary);
  std::string l;
  bool first = true;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') {
      l.pop_back();
      if (first) t.crlf = true;
    }
    first = false;
    t.lines.push_back(l);
  }
  return t;
}

std::string rewritten_main(const State& s, const UserText& main) {
  const PassState& p = s.pass;
  const std::string& file = cards::header_names().main;
  // The cards the pass read must stand where it read them.
  expect_card(main, file, p.nrec41, p.numnp, "4.1");
  expect_card(main, file, p.line71, p.ntruss, "7.1");
  expect_card(main, file, p.line81, p.nfad, "8.1");

  const std::vector<std::string> tt706 = scratch_lines("TT706.TMP");
  std::vector<std::string> out;
  int k = 0;
  for (const std::string& l : main.lines) {
    if (is_comment(l)) {
      out.push_back(l);
      continue;
    }
    ++k;
    if (k == p.nrec41 && p.generated_nodes > 0) {
      out.push_back(count_record(p.numnp + p.generated_nodes));
    } else if (k == p.line71) {
      // The modified group: its four comment lines, the new count for its
      // old one, then the rest of the group.
      for (std::size_t i = 0; i < tt706.size(); ++i) out.push_back(i == 4 ? count_record(p.ntruss + p.ngen) : tt706[i]);
    } else if (k > p.line71 && k < p.line81) {
      // The user's group 7 is replaced by the modified group.
    } else if (k == p.line81 && p.nactgen > 0) {
      // The block counts stay: the added records are general records at the end.
      out.push_back(count_record(p.nfad + p.nactgen, p.nfadc, p.nfadb, p.nfadt));
    } else if (k == p.line_last && p.nactgen > 0) {
      out.push_back(l);
      add_lines(out, scratch_lines("TT708.TMP"));
    } else {
      out.push_back(l);
    }
  }
  return joined(out, main.crlf);
}

std::string rewritten_mesh(const State& s, const UserText& mesh) {
  const PassState& p = s.pass;
  const int last_node = p.numnp + 5;
  const int truss_heading = p.numnp + 6 + (p.ncont > 0 ? p.ncont + 2 : 0) + (p.nbeam > 0 ? p.nbeam + 2 : 0);
  const int last_truss = truss_heading + 1 + p.ntruss;
  std::vector<std::string> out;
  std::vector<std::string> after;  // what follows the old truss section
  int k = 0;
  for (const std::string& l : mesh.lines) {
    if (!is_comment(l)) ++k;
    if (k > last_truss || (k == last_truss && is_comment(l))) {
      after.push_back(l);
      continue;
    }
    if (is_comment(l)) {
      if (k < truss_heading) out.push_back(l);  // comments inside the old truss section go with it
      continue;
    }
    if (k == 2) {
      const std::string counts = fio::iwrite("('   NUMNP   NCONT   NBEAM  NTRUSS',/,4(2X,I6))",
                                             p.numnp + p.generated_nodes, p.ncont, p.nbeam, p.ntruss + p.ngen);
      std::istringstream in(counts);
      for (std::string c; std::getline(in, c);) out.push_back(c);
    } else if (k == 3) {
      // the old counts line
    } else if (k == last_node && p.generated_nodes > 0) {
      out.push_back(l);
      add_lines(out, scratch_lines("TT702.TMP"));
    } else if (k == truss_heading) {
      add_lines(out, scratch_lines("TT704.TMP"));
    } else if (k < truss_heading) {
      out.push_back(l);
    }
  }
  if (k < last_truss) {
    const std::string location = " ERROR IN CARD GROUP 7.5 ";
    handoff::input_error_block(BANNER52, &location,
                               {fio::liwrite(" The truss section is shorter than the pass read it"),
                                fio::liwrite(" " + cards::header_names().mesh)},
                               109);
  }
  bool cards_after = false;
  for (const std::string& l : after) cards_after = cards_after || !is_comment(l);
  if (!cards_after) {
    out.push_back(fio::liwrite(" 0    "));
    out.push_back(fio::liwrite(" 0    "));
  }
  add_lines(out, after);
  return joined(out, mesh.crlf);
}

void rewrite_user_files(State& s) {
  trace::WDEBUG(15.08f, 2);
  const std::string main_name = cards::header_names().main;
  const std::string mesh_name = cards::header_names().mesh;
  const std::string main_text = rewritten_main(s, read_user_text(main_name));
  const std::string mesh_text = rewritten_mesh(s, read_user_text(mesh_name));
  fio::lwrite(fio::CONSOLE, " BEFORE REWIND 4");
  // Every refusal is met before either file changes; the next pass reads
  // both texts back before they replace the user's files.
  cards::hold_texts_for_read_back({{main_name, main_text, {"TT706.TMP", "TT708.TMP", "TT33.TMP"}},
                                   {mesh_name, mesh_text, {"TT702.TMP", "TT704.TMP"}}});
}

}  // namespace checkerpx
