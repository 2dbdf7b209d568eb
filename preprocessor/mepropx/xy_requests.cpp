// The copy of card group 12 (x-y plot requests) into PLTXYI.DAT. Every line
// after group 11 is copied, however many; the lines are first walked in the
// four request layouts the checker writes, so a deck cut short or damaged in
// this group is an input error instead of a partial request file.
#include <cmath>
#include <string>
#include <vector>

#include "preprocessor/common/status.h"
#include "preprocessor/mepropx/state.h"
#include "runtime/fio/fio.h"

namespace preppx {

namespace {

struct Walk {
  const std::vector<std::string>& lines;
  const State& s;
  std::size_t at = 0;

  [[noreturn]] void damaged() const {
    input_error(100, prep::BANNER,
                {" ERROR IN CARD GROUP 12 ",
                 fio::liwrite(" MESSAGE.TMP LINE", static_cast<int>(at + 1), "IS MISSING OR DAMAGED").substr(1)});
  }
  const std::string& next() {
    if (at >= lines.size()) damaged();
    return lines[at++];
  }
  // The first `n` values of the next line.
  template <class T>
  std::vector<T> values(int n) {
    const std::string& l = next();
    std::vector<T> v(static_cast<std::size_t>(n));
    try {
      fio::liread(l, v);
    } catch (const fio::IoError&) {
      --at;
      damaged();
    }
    return v;
  }
  int one() { return values<int>(1)[0]; }
  // A list of n values over lines of `per` values.
  void list(int n, int per) {
    for (int left = n; left > 0; left -= per) values<float>(std::min(left, per));
  }
  void count_ok(int n) {
    if (n < 0 || n > 1'000'000) damaged();
  }
  void triples(int nt) {
    count_ok(nt);
    for (int i = 0; i < 3 * nt; ++i) next();
  }

  void request(int cls) {
    if (cls == 1 || cls == 2) {
      const int iplot = one();
      const int count = static_cast<int>(values<float>(5)[0]);
      count_ok(count);
      list(count, 10);
      const int ndpg = one();
      count_ok(ndpg);
      for (int i = 0; i < ndpg; ++i) values<int>(2);
      values<float>(cls == 1 ? 3 : 6);  // class 2: TMFAC SND SNV SNA NC ANGLE
      const int listed = static_cast<int>(cls == 1 ? s.hpel.size() : s.hpmt.size());
      triples(iplot == 0 ? (count > 0 ? count : listed) : ndpg);
    } else {
      const int iplot = one();
      const int steps = one();
      count_ok(steps);
      list(steps, 5);
      const int m = one();
      count_ok(m);
      for (int i = 0; i < m; ++i) one();
      values<float>(3);  // selection record: two integers and one real
      for (;;) {
        const int code = one();
        if (code == 0) break;
        if (code == 1) {
          const int c = one();
          count_ok(c);
          list(c, 10);
        } else if (code == 2) {
          values<int>(3);
        } else {
          --at;
          damaged();
        }
      }
      values<float>(cls == 3 ? 3 : 6);
      triples(iplot == 0 ? (steps > 0 ? steps : static_cast<int>(s.times.size())) : m);
    }
  }
};

}  // namespace

void copy_xy_requests(State& s) {
  std::vector<std::string> lines;
  for (;;) {
    try {
      lines.push_back(fio::read_record(U_DECK));
    } catch (const fio::EndOfFile&) {
      break;
    }
  }
  Walk w{lines, s};
  for (;;) {
    const int cls = w.one();
    if (cls == 0) break;
    if (cls < 1 || cls > 4) {
      --w.at;
      w.damaged();
    }
    w.request(cls);
  }
  if (w.at != lines.size()) w.damaged();
  for (std::string l : lines) {
    l.resize(126, ' ');
    fio::fwrite(U_PLTXYI, "(A126)", l);
  }
}

}  // namespace preppx
