// The tunnel description deck: RDLUMO checks every card's value count and
// writes the checked deck MESSAGE.TMP; ERROR_MESSAGE is the generator's
// input-error exit.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tunnel/lumo.h"

namespace tunnel {

namespace {
constexpr const char* kIntFmt = "(10(I5,1X))";
constexpr const char* kCountFmt = "(10(I5,1X),2(ES12.5,1X))";
constexpr const char* kPairFmt = "(5(ES12.5,1X),I5)";
constexpr const char* kRealFmt = "(10(ES12.5,1X))";

// A message line of 60 columns; a longer text is kept whole (its trailing
// blanks aside), so that the hand-over breaks it between words instead of
// cutting it.
std::string fit60(std::string s) {
  if (s.size() > 60) s.erase(std::max<std::size_t>(60, s.find_last_not_of(' ') + 1));
  s.resize(std::max<std::size_t>(60, s.size()), ' ');
  return s;
}
}  // namespace

std::string ltext(std::string_view a) { return fit60(fio::liwrite(a)); }
std::string ltext(std::string_view a, int v, std::string_view b) { return fit60(fio::liwrite(a, v, b)); }

void ERROR_MESSAGE(int iunit, int istu, std::string_view text1, std::string_view text2, int code,
                   std::string_view text3) {
  fio::close(iunit);
  fio::open(iunit, "ERROR.TMP", fio::Status::Replace);
  fio::lwrite(iunit, "*********** ERROR IN THE USER INPUT ************");
  fio::write_record(iunit, fit60(std::string(text1)));
  fio::write_record(iunit, fit60(std::string(text2)));
  if (!text3.empty()) fio::write_record(iunit, fit60(std::string(text3)));
  handoff::DODIALOG2(iunit, text3.empty() ? 3 : 4);
  handoff::END_PROG(istu, 1);
  platform::stop(code);
}

int lining_values(int lntp) {
  switch (lntp) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 4;
    case 4: return 5;
    case 5: return 8;
    case 6: return 2;
    case 7: return 6;
    case 8: return 6;
    case 9: return 1;
    case 10: return 4;
    case 11: return 2;
    case 20: return 5;
    default: return -1;
  }
}

namespace {

// A value of the card just read from TT55.TMP (the deck's comment-free copy)
// that has no meaning: the generator's error exit with the deck's line.
[[noreturn]] void refuse_value(const char* id, const std::string& detail) {
  const std::string at = cards::user_line(kTT55Unit);
  ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(std::string(" ERROR IN CARD GROUP ") + id + " "), detail, 999,
                at.empty() ? std::string() : fio::liwrite(" AT " + at));
}

// A count of the card just read that must not be negative.
void count_not_negative(const char* id, const char* name, int n) {
  if (n < 0) refuse_value(id, fio::iwrite("(1X,A,' = ',I11,' is less than 0 ')", name, n));
}

// The elastic pair E, nu of a card: K and G positive only for E above 0 and
// nu between -1 and 0.5.
void elastic_pair(const char* id, float E, float nu) {
  if (!(E > 0.0f)) refuse_value(id, fio::iwrite("(' E = ',E12.5,' must be above 0 ')", E));
  if (!(nu > -1.0f && nu < 0.5f)) refuse_value(id, fio::iwrite("(' NU = ',E12.5,' must lie between -1 and 0.5 ')", nu));
}

// The positions (0-based) of the steel areas among the lining values of
// type LNTP: AS1 and AS2 of the reinforced sections, A of the steel set.
std::vector<int> steel_areas(int lntp) {
  switch (lntp) {
    case 4: case 7: case 8: return {2, 4};
    case 5: return {5, 7};
    case 20: return {3};
    default: return {};
  }
}

}  // namespace

namespace {

// The cards of the deck from TT55.TMP to the checked deck; CURRENT names the
// card being read.
void read_cards(float* AVAL, std::string& current) {
  const int in = kTT55Unit, out = kMsgUnit;
  const auto card = [&](const char* id, int nmin, int nmax) {
    current = id;
    cards::CKNVAR(in, id, nmin, nmax, AVAL);
  };
  const auto ival = [&](int k) { return cards::ival(AVAL[k]); };

  // 1.1: the title up to its last item, at most 80 columns.
  current = "1.1";
  std::string title(132, ' ');
  fio::fread(in, "(132A1)", fio::Chars{title.data(), 1, 132});
  const int n = cards::DBLANK(title);
  if (n > 0) fio::fwrite(out, "(132A1)", fio::Chars{title.data(), 1, static_cast<std::size_t>(n)});
  else fio::fwrite(out, "(' ')");

  card("1.2", 1, 1);
  fio::fwrite(out, kIntFmt, ival(0));
  card("1.3", 1, 1);
  const int NTALT = ival(0);
  fio::fwrite(out, kIntFmt, NTALT);
  AVAL[1] = 1.0e30f;
  card("1.4", 1, 2);
  fio::fwrite(out, kPairFmt, AVAL[0], AVAL[1]);
  const float HT = AVAL[0];

  if (NTALT != 1 && NTALT != 3) {
    card("2.1", 2, 2);
    fio::fwrite(out, kPairFmt, AVAL[0], AVAL[1]);
    card("2.2", 1, 1);
    const int NPLOAD = ival(0);
    fio::fwrite(out, kCountFmt, NPLOAD);
    count_not_negative("2.2", "NPLOAD", NPLOAD);
    card_lines().point_loads.clear();
    for (int k = 1; k <= NPLOAD; ++k) {
      card("2.2-1", 2, 2);
      fio::fwrite(out, kRealFmt, fio::arr(AVAL, 2));
      // XPT is a distance from the symmetry line along the surface; its
      // far end, the mesh's side boundary, is checked with the mesh.
      if (!(AVAL[1] >= 0.0f))
        refuse_value("2.2-1", fio::iwrite("(' XPT = ',E12.5,' must not be below 0 ')", AVAL[1]));
      card_lines().point_loads.push_back(cards::user_line(in));
    }
    card("2.3", 1, 1);
    fio::fwrite(out, kPairFmt, AVAL[0]);
  }

  card("3.1", 1, 1);
  const int NLAYER = ival(0);
  fio::fwrite(out, kCountFmt, NLAYER);
  for (int k = 1; k <= NLAYER; ++k) {
    card("3.2", 5, 5);
    fio::fwrite(out, kRealFmt, fio::arr(AVAL, 5));
    elastic_pair("3.2", AVAL[3], AVAL[4]);
    // Ko scales the layer's vertical stress into its horizontal ones: 0 or
    // above, and small enough that its products stay within REAL.
    if (!(AVAL[2] >= 0.0f)) refuse_value("3.2", fio::iwrite("(' KO = ',E12.5,' must not be below 0 ')", AVAL[2]));
    if (!(AVAL[2] <= 1.0e18f))
      refuse_value("3.2", fio::iwrite("(' KO = ',E12.5,' is above 1E+18: its products leave REAL ')", AVAL[2]));
  }

  card("4.1", 1, 1);
  const int ISHAPE = ival(0);
  fio::fwrite(out, kCountFmt, ISHAPE);
  static constexpr std::array<int, 4> kDims{1, 2, 3, 5};
  if (ISHAPE >= 1 && ISHAPE <= 4) {
    const int nd = kDims[ISHAPE - 1];
    card("4.2", nd, nd);
    fio::fwrite(out, kRealFmt, fio::arr(AVAL, static_cast<std::size_t>(nd)));
    // The dimensions are checked with the shape's rules (RTDIM).
  }

  if (NTALT > 2) {
    for (const char* id : {"5.1", "5.2", "5.3"}) {
      card(id, 2, 2);
      fio::fwrite(out, kRealFmt, fio::arr(AVAL, 2));
      elastic_pair(id, AVAL[0], AVAL[1]);
    }
    const int nparts = ISHAPE > 1 ? 3 : 1;
    for (int p = 1; p <= nparts; ++p) {
      const std::string id1 = "6." + std::to_string(p) + ".1";
      const std::string id2 = "6." + std::to_string(p) + ".2";
      card(id1.c_str(), 2, 2);
      const int LNTP = ival(0);
      const int nv = lining_values(LNTP);
      if (nv < 0)
        ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(" ERROR IN CARD GROUP " + id1 + " "),
                      ltext(" LNTP = ", LNTP, " IS NOT AVAILABLE "));
      fio::fwrite(out, "(I5,1X,8(ES12.5,1X))", LNTP, AVAL[1]);
      if (nv > 0) {
        card(id2.c_str(), nv, nv);
        fio::fwrite(out, kRealFmt, fio::arr(AVAL, static_cast<std::size_t>(nv)));
        // A lining thickness is above 0 and below the springline's depth
        // (a thicker lining would reach out of the ground; a depth of 0 or
        // below is refused at the read-back).
        for (int k : cards::section_thicknesses(LNTP))
          if (!(AVAL[k] > 0.0f && (!(HT > 0.0f) || AVAL[k] < HT)))
            refuse_value(id2.c_str(),
                         fio::iwrite("(' THICKNESS = ',E12.5,' must lie between 0 and HT ')", AVAL[k]));
        // The steel areas of the reinforced and steel sections are above 0,
        // the part widths and the bars' depths from the faces not below 0.
        for (int k : steel_areas(LNTP))
          if (!(AVAL[k] > 0.0f)) refuse_value(id2.c_str(), fio::iwrite("(' AS = ',E12.5,' must be above 0 ')", AVAL[k]));
        for (int k : cards::section_widths(LNTP))
          if (k < nv && !(AVAL[k] >= 0.0f))
            refuse_value(id2.c_str(), fio::iwrite("(' WIDTH = ',E12.5,' must not be below 0 ')", AVAL[k]));
        for (int k : cards::section_bar_depths(LNTP))
          if (!(AVAL[k] >= 0.0f))
            refuse_value(id2.c_str(), fio::iwrite("(' BAR DEPTH = ',E12.5,' must not be below 0 ')", AVAL[k]));
      }
    }
    card("7.1", 1, 1);
    const int NHINGE = ival(0);
    fio::fwrite(out, kCountFmt, NHINGE);
    count_not_negative("7.1", "NHINGE", NHINGE);
    card_lines().hinges.clear();
    for (int k = 1; k <= NHINGE; ++k) {
      card("7.2", 2, 2);
      fio::fwrite(out, kRealFmt, fio::arr(AVAL, 2));
      card_lines().hinges.push_back(cards::user_line(in));
    }
  }
}

}  // namespace

CardLines& card_lines() {
  static CardLines lines;
  return lines;
}

void RDLUMO(std::string_view deck, std::string_view checked, float* AVAL) {
  fio::open(kDeckUnit, deck, fio::Status::Old);
  fio::open(kTT55Unit, "TT55.TMP", fio::Status::Replace);
  fio::open(kMsgUnit, checked, fio::Status::Replace);
  cards::CKCOMT(kDeckUnit, kTT55Unit);
  std::string current;
  try {
    read_cards(AVAL, current);
  } catch (const fio::EndOfFile& e) {
    // A deck cut short: the card it lacks, and the user's deck with its
    // last line (the copy's last record), not the copy.
    const std::string last = cards::user_location(e.file(), e.record() - 1);
    ERROR_MESSAGE(kMsgUnit, kStatusUnit, ltext(" ERROR IN CARD GROUP " + current + " "),
                  ltext("The deck ends before this card "),
                  999, last.empty() ? std::string() : fio::liwrite(" AT " + last + ", its end"));
  }
  fio::close(kTT55Unit);
  fio::close(kMsgUnit);
  fio::close(kDeckUnit);
}

}  // namespace tunnel
