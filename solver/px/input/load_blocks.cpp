/*
 * Reads the last blocks of the input in file order: loads with their history tables, channel
 * curves, and the closing 0. Each function goes on where the one before stopped, so they must be
 * called in that order. Loads are checked against the equation numbers and the list of equations
 * that elements use, channels against the uses noted in s.notes. What fails a check ends the run
 * through input_error.
 */
#include "solver/px/input/load_blocks.h"

#include <string>
#include <vector>

#include "common/records/gvpxip.h"
#include "runtime/fio/fio.h"
#include "solver/px/input/input_read.h"

namespace solver::px {

namespace gv = records::gvpxip;

void read_load_block(GruvPX& s, const LoadSlices& l, std::span<const std::int32_t> ID) {
  const PXCTRL& c = s.ctrl;
  // Without loads the file is not read here, so it must not hold step or history records either.
  if (c.NLOAD <= 0) return;
  for (int i = 1; i <= c.NLOAD; ++i) {
    const std::string where = "LOAD RECORD " + std::to_string(i);
    std::int32_t* w = &l.LOADI[static_cast<std::size_t>(3 * (i - 1))];
    gvread(where, gv::LOAD_VALUES, w[0], w[1], w[2], l.LOADV[static_cast<std::size_t>(i - 1)]);
    check_range(w[0], 1, c.NUMNP, "NODE", where);
    check_range(w[1], 1, 5, "IDOF", where);
    check_range(w[2], 1, c.NUMLH, "LHNO (A LOAD HISTORY)", where);
    // Node 3, direction 2 with NUMNP = 50 gives index 2 + 50 = 52.
    const std::size_t at = static_cast<std::size_t>(w[0] - 1) + static_cast<std::size_t>(w[1] - 1) * static_cast<std::size_t>(c.NUMNP);
    const std::int32_t eq = ID[at];
    const bool stiff = eq >= 1 && static_cast<std::size_t>(eq) <= s.notes.in_element.size() &&
                       s.notes.in_element[static_cast<std::size_t>(eq - 1)] != 0;
    // Directions 1 and 2 without an equation pass, since a support takes the load; directions 3 to
    // 5 without one are refused, as is an equation without stiffness.
    if ((w[1] >= 3 && eq < 1) || (eq >= 1 && !stiff))
      input_error(where, "NODE " + std::to_string(w[0]) + " HAS NO FREEDOM IDOF " + std::to_string(w[1]) +
                             ": THE LOAD IS LOST");
  }
  constexpr std::string_view steps = "LOAD-HISTORY STEPS";
  if (c.NUMSP < 2)
    input_error(steps, "NUMSP = " + std::to_string(c.NUMSP) + ": A LOAD HISTORY NEEDS TWO STEP POINTS AT LEAST");
  gvread(steps, c.NUMSP, l.LHSTEP);
  // The negated comparison refuses equal neighbours and NaN as well as falling steps.
  for (int k = 2; k <= c.NUMSP; ++k)
    if (!(l.LHSTEP[static_cast<std::size_t>(k - 1)] > l.LHSTEP[static_cast<std::size_t>(k - 2)]))
      input_error(steps, "STEP POINT " + std::to_string(k) + " DOES NOT RISE ABOVE THE ONE BEFORE IT");
  const int nstep = s.step.NSTEP;
  if (nstep >= 1 && !(l.LHSTEP[0] <= 1.0f && l.LHSTEP[static_cast<std::size_t>(c.NUMSP - 1)] >= static_cast<float>(nstep)))
    input_error(steps, "THE STEP POINTS DO NOT COVER THE STEPS\n 1 TO NSTEP = " + std::to_string(nstep));
  // The file runs history by history, the table step by step with NUMLH + 1 rows. With NUMLH = 2
  // and NUMSP = 3, history 2 at step 3 moves from values[5] to LHTAB[7]. The last row is not
  // written here.
  std::vector<float> values(static_cast<std::size_t>(c.NUMLH) * static_cast<std::size_t>(c.NUMSP));
  gvread("LOAD-HISTORY VALUES", c.NUMLH * c.NUMSP, values);
  const auto rows = static_cast<std::size_t>(c.NUMLH) + 1;
  for (std::size_t h = 1; h <= static_cast<std::size_t>(c.NUMLH); ++h)
    for (std::size_t k = 1; k <= static_cast<std::size_t>(c.NUMSP); ++k)
      l.LHTAB[(k - 1) * rows + (h - 1)] = values[(h - 1) * static_cast<std::size_t>(c.NUMSP) + (k - 1)];
}

void read_channel_block(GruvPX& s, const LoadSlices& l) {
  const PXCTRL& c = s.ctrl;
  const auto jmax = static_cast<std::size_t>(c.JMAX);
  for (int m = 1; m <= s.step.NUMMCH; ++m) {
    const std::string where = "HISTORY CHANNEL " + std::to_string(m) + " OF THE CHANNEL BLOCK";
    std::int32_t mch = 0, n = 0;
    gvread(where, gv::CHANNEL_NUMBER_VALUES, mch);
    check_range(mch, 1, c.MXMCH, "CHANNEL NUMBER", where);
    gvread(where, gv::CHANNEL_COUNT_VALUES, n);
    check_range(n, 2, c.JMAX, "POINTS", where);
    // A channel number given twice takes the count and points of its later entry.
    l.NPTCH[static_cast<std::size_t>(mch - 1)] = n;
    float* curve = &l.CURVE[3 * jmax * static_cast<std::size_t>(mch - 1)];
    for (int j = 1; j <= n; ++j) {
      float* p = curve + 3 * static_cast<std::size_t>(j - 1);
      gvread(where, gv::CHANNEL_ROW_VALUES, p[0], p[1], p[2]);
      if (j == 1 && !(p[0] <= 0.0f))
        input_error(where, "ITS FIRST STEP IS ABOVE 0 (THE CHANNEL IS TAKEN AT STEP 0)");
      // p[-3] is the step of the point before, three words back; the test j > 1 keeps it inside
      // this channel's curve.
      if (j > 1 && !(p[0] > p[-3])) input_error(where, "ITS STEP OF POINT " + std::to_string(j) + " DOES NOT RISE");
    }
  }
  // This must follow the loop above, since a count above 0 is what marks a channel as read. The
  // error names the line of the record that uses the channel, not the line read last.
  for (const ChannelUse& u : s.notes.channels) {
    const bool read = u.channel >= 1 && u.channel <= c.MXMCH && l.NPTCH[static_cast<std::size_t>(u.channel - 1)] > 0;
    if (!read)
      input_error(std::string(u.record) + " " + std::to_string(u.element),
                  "HISTORY CHANNEL " + std::to_string(u.channel) + " IS NOT IN THE CHANNEL BLOCK", u.line);
  }
}

void read_end_record() {
  std::int32_t end = -1;
  gvread("CLOSING RECORD", gv::END_VALUES, end);
  if (end != 0) input_error("CLOSING RECORD", "THE CLOSING 0 IS MISSING: " + std::to_string(end) + " STANDS THERE");
}

}  // namespace solver::px
