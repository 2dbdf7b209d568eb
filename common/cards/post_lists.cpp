#include "common/cards/post_lists.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace cards {

namespace {

// The records of a fixed-format message, as separate records.
std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  out.push_back(text.substr(start));
  return out;
}

// Number of values first, first + inc, ... that do not pass LAST.
std::int64_t range_members(std::int64_t first, std::int64_t last, std::int64_t inc) {
  if (inc == 1) return last - first + 1;
  if (inc == -1) return first - last + 1;
  if (inc > 0) return 1 + (last > first ? (last - first) / inc : 0);
  return 1 + (first > last ? (first - last) / -inc : 0);
}

}  // namespace

void CK_CARD12(const OutputLists& lists, int kind, std::string_view card_id, int number, float time,
               ListRule rule) {
  const std::string id = card_id11(card_id);
  std::string msg;
  if (rule == ListRule::Steps) {
    const int step = ival(time);
    const std::span<const int> list = kind == 1 ? lists.elements : kind == 2 ? lists.nodes : lists.steps;
    const int wanted = kind == 3 ? step : number;
    for (int e : list)
      if (e == wanted) return;
    const char* fmt =
        kind == 1   ? "(' Card Group No: ',A11,/,' Element: ',I5,' is not listed in Card Group 10.5',/)"
        : kind == 2 ? "(' Card Group No: ',A11,/,' Node: ',I5,' is not listed in Card Group 10.6',/)"
                    : "(' Card Group No: ',A11,/,' Step: ',I6,' is not listed in Card Group 10.7',/)";
    msg = fio::iwrite(fmt, id, wanted);
  } else if (kind == 3) {
    for (float t : lists.times)
      if (t == time) return;
    msg = fio::iwrite(
        "(' Card Group No: ',A11,/,' Time: ',ES12.5,' is not listed in Card Group 10.4',/)", id,
        time);
  } else {
    const std::span<const int> list = kind == 1 ? lists.elements : lists.nodes;
    for (int e : list)
      if (e == number) return;
    const char* fmt =
        kind == 1
            ? "(' Card Group No: ',A11,/,' Element: ',I5,' is not listed in Card Group 10.2',/)"
            : "(' Card Group No: ',A11,/,' Node: ',I5,' is not listed in Card Group 10.3',/)";
    msg = fio::iwrite(fmt, id, number);
  }
  const std::vector<std::string> r = records(msg);  // three records, the last blank
  handoff::input_error_noloc({r.at(0), r.at(1), r.at(2)}, 300);
}

void SORT_LTYPE(int unit, std::vector<float>& v, int& n, std::string_view card_id, int code,
                bool three_value_range) {
  // Marks per position 1..N+1 (a marker in position N marks N+1).
  std::vector<char> is_range(static_cast<std::size_t>(n) + 2, 0);
  bool range = false;
  for (int i = 2; i <= n; ++i) {
    if (v[i - 1] < 0.0f) {
      range = true;
      is_range[i - 1] = is_range[i] = is_range[i + 1] = 1;
      v[i - 1] = std::fabs(v[i - 1]);
      ++i;  // the value after a marker is its increment, never a marker
    }
  }

  struct Group {
    bool range;
    int start, count;  // 1-based start; count for list groups
  };
  std::vector<Group> groups;
  if (!range) {
    groups.push_back({false, 1, n});
  } else if (n == 2 || (n == 3 && three_value_range)) {
    if (n == 2) {
      n = 3;
      v.resize(3);
      v[2] = 1.0f;
    }
    groups.push_back({true, 1, 3});
  } else {
    for (int j = 1; j <= n;) {
      if (is_range[j]) {
        groups.push_back({true, j, 3});
        j += 3;
      } else {
        const int start = j;
        while (j <= n && !is_range[j]) ++j;
        groups.push_back({false, start, j - start});
      }
    }
  }

  // Refusals before the first record: a range needs its three values inside
  // the list and an increment other than 0.
  struct Range {
    std::int64_t first, last, inc;
  };
  std::vector<Range> ranges;
  for (const Group& g : groups) {
    if (!g.range) continue;
    if (g.start + 2 > n)
      handoff::input_error(
          card_id,
          {fio::iwrite("(' THE RANGE AT VALUE ',I0,' OF THE LIST HAS NO INCREMENT ')", g.start)},
          code);
    const Range r{std::llabs(ival(v[g.start - 1])), std::llabs(ival(v[g.start])),
                  ival(v[g.start + 1])};
    if (r.inc == 0)
      handoff::input_error(
          card_id,
          {fio::iwrite("(' THE RANGE ',I0,' TO ',I0,' HAS AN INCREMENT OF 0 ')", r.first, r.last)},
          code);
    ranges.push_back(r);
  }

  std::size_t next_range = 0;
  for (const Group& g : groups) {
    if (g.range) {
      const Range& r = ranges[next_range++];
      fio::fwrite(unit, "(I5)", 2);
      write_i6_list(unit, {r.first, r.inc, range_members(r.first, r.last, r.inc)});
    } else {
      fio::fwrite(unit, "(I5)", 1);
      fio::fwrite(unit, "(I5)", g.count);
      std::vector<std::int64_t> vals;
      for (int k = 0; k < g.count; ++k) vals.push_back(ival(v[g.start - 1 + k]));
      write_i6_list(unit, vals);
    }
  }
  fio::fwrite(unit, "(I5)", 0);
}

}  // namespace cards
