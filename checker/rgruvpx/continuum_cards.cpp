// Card group 5: the continuum count and limit, element type and initial
// stress cards, the continuum material sets with their model cards, the
// continuum records of the mesh file and the surface tractions.
#include <cmath>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/mesh_records.h"
#include "common/cards/cards.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::ival;

// One model card: exactly N values, written as they are.
void model_card(const char* id, int n, float* v) {
  cards::CKNVAR(U_DECK_IN, id, n, n, v);
  write_reals(v, n);
}

// The first card of models 1 to 4: E, V, Ko (the ratio of the horizontal
// to the vertical stress at rest, 0 or above, small enough that its
// products with the stresses stay within REAL).
void elastic_card(const char* id, float* v) {
  model_card(id, 3, v);
  cards::check_elastic_pair(U_DECK_IN, id, v[0], v[1], 5322);
  cards::check_modulus_range(U_DECK_IN, id, "E", v[0], 5322);
  cards::check_not_below_zero(U_DECK_IN, id, "KO", v[2], 5322);
  cards::check_coordinate_range(U_DECK_IN, id, "KO", v[2], 5322);
}

// A friction angle PHI in degrees: 0 to 90.
void friction_angle(const char* id, float phi) {
  if (!(phi >= 0.0f && phi <= 90.0f))
    refuse(id, fio::iwrite("(' PHI = ',E12.5,' must lie in 0 to 90 degrees ')", phi), 5322, U_DECK_IN);
}

// The model cards of a set with its own cards, by MODELNO.
void model_cards(int modelno, float* v) {
  switch (modelno) {
    case 1:
      elastic_card("5.3.2.2", v);
      break;
    case 2:
      elastic_card("5.3.2.2-1", v);
      // The von Mises yield stress of the model.
      model_card("5.3.2.2-2", 1, v);
      cards::check_above_zero(U_DECK_IN, "5.3.2.2-2", "YIELD STRESS", v[0], 5322);
      break;
    case 3:
      elastic_card("5.3.2.2-1", v);
      model_card("5.3.2.2-2", 6, v);
      friction_angle("5.3.2.2-2", v[0]);
      break;
    case 4:
      elastic_card("5.3.2.2-1", v);
      model_card("5.3.2.2-2", 7, v);
      break;
    case 5: {
      model_card("5.3.2.2-1", 4, v);
      // The pre-processor reads the two further cards for an integer part
      // of 1 or more; the checker reads them on the same rule and refuses
      // the values the two would read apart.
      const float a1 = v[0];
      if (a1 <= -1.0f)
        refuse("5.3.2.2-1", fio::iwrite("(' First value = ',E12.5,' is -1 or less ')", a1), 5322, U_DECK_IN);
      // The joint's normal stiffness KN.
      cards::check_above_zero(U_DECK_IN, "5.3.2.2-1", "KN", v[1], 5322);
      cards::check_modulus_range(U_DECK_IN, "5.3.2.2-1", "KN", v[1], 5322);
      if (ival(a1) >= 1) {
        model_card("5.3.2.2-2", 2, v);
        friction_angle("5.3.2.2-2", v[1]);  // C, PHI
        model_card("5.3.2.2-3", 8, v);
        // The normal curve: four strains, each above the one before (the
        // law divides by their differences), then the stresses at them.
        for (int k = 1; k < 4; ++k)
          cards::check_time_above(U_DECK_IN, "5.3.2.2-3", "STRAIN", v[k], v[k - 1], k + 1, 5322);
      }
      break;
    }
    default:
      refuse_as(BANNER48, " ERROR IN CARD GROUP 5.3.2.1  ",
                fio::iwrite("(\" MODELNO = \",I5,\" IS NOT AVAILABLE \")", modelno), 5321);
  }
}

}  // namespace

void continuum_cards(State& s) {
  PassState& p = s.pass;
  float v[12] = {};

  cards::CKNVAR(U_DECK_IN, "5.1", 1, 1, v);
  p.ncont = ival(v[0]);
  write_ints({p.ncont});
  p.keydim.mesh.ncont = p.ncont;
  cards::check_not_negative(U_DECK_IN, "5.1", "NCONT", p.ncont, 51);
  if (p.ncont != 0) {
    trace::WDEBUG(7, 1);
    if (s.run.limits() && p.ncont > MAX_ELEM) {
      trace::WDEBUG(7.01f, 2);
      limit_error(" Max. continuum element is limited to 99990", 100);
    }
  }
  check_mesh_count("5.1", "NCONT", p.ncont, p.mesh_ncont);
  if (p.ncont == 0) return;

  cards::CKNVAR(U_DECK_IN, "5.2.1", 3, 3, v);
  write_ints({ival(v[0]), ival(v[1]), ival(v[2])});

  v[1] = 0;
  cards::CKNVAR(U_DECK_IN, "5.2.2", 1, 2, v);
  cards::write_checked(U_DECK, 2, "(I5,1X,2(E12.5,1X),2(I5,1X))", "(I11,1X,2(E12.5,1X),2(I11,1X))", ival(v[0]),
                       v[1]);

  cards::CKNVAR(U_DECK_IN, "5.3.1", 1, 1, v);
  p.ntnc = ival(v[0]);
  write_ints({p.ntnc});
  trace::WDEBUG(8, 1);

  for (int m = 0; m < p.ntnc; ++m) {
    v[2] = v[3] = 0;
    cards::CKNVAR(U_DECK_IN, "5.3.2.1", 2, 4, v);
    const int matno = ival(v[0]), modelno = ival(v[1]), icopy = ival(v[3]);
    cards::write_checked(U_DECK, 4, "(2(I5,1X),(E12.5,1X),(I5,1X))", "(2(I11,1X),(E12.5,1X),(I11,1X))", matno,
                         modelno, v[2], icopy);
    // The pre-processor keeps 50 material rows, one per set number.
    if (matno < 1 || matno > MAX_SETS)
      refuse("5.3.2.1", fio::iwrite("(' MATNO = ',I11,' is outside 1 to 50 ')", matno), 5321, U_DECK_IN);
    if (icopy > MAX_SETS)
      refuse("5.3.2.1", fio::iwrite("(' Copy reference = ',I11,' is outside 1 to 50 ')", icopy), 5321, U_DECK_IN);
    p.cont_set[static_cast<std::size_t>(matno)] = true;
    if (icopy < 1) model_cards(modelno, v);
  }

  trace::WDEBUG(9, 1);
  continuum_records(s);

  trace::WDEBUG(10, 1);
  v[1] = 0;
  cards::CKNVAR(U_DECK_IN, "5.5.1", 1, 2, v);
  const int numest = ival(v[0]);
  write_ints({numest, ival(v[1])});
  p.keydim.activity.numest = numest;
  for (int i = 0; i < numest; ++i) {
    cards::CKNVAR(U_DECK_IN, "5.5.2.1", 7, 7, v);
    // The element number is written as a real: past 99,999 (product codes 7
    // and 8) the five digits of E12.5 would name another element, so the
    // record takes seven.
    if (std::fabs(v[0]) < 99999.5f)
      write_reals(v, 7);
    else
      fio::fwrite(U_DECK, "(10(E14.7,1X))", fio::arr(v, 7));
  }
}

}  // namespace checkerpx
