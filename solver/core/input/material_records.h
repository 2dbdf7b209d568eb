// The records of a full material set after its head record, as both solver
// inputs carry them (the pre-processors write them with the shared schemas
// of common/records/material_blocks.h): the common records C2 to C6 and the
// model records of the set's MODEL_CLASS, each value into the PROPS word
// the schema names. Table counts are checked before their rows are read.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/records/material_blocks.h"
#include "solver/core/sand/sand_model.h"

namespace solver::input {

struct ClassRules {
  std::string_view file;   // the solver input, as messages name it
  int min_table_rows = 1;  // fewest rows of each table of classes 2 and 12
  int sand_state_words = sand::SAND_NSTRES;  // fewest NSTRES of a class-21 set
};

// The head record of a block: its label checked, MATNO and (for a copied
// set, ICOPY >= 1) ICOPY checked against 1 to nmatd.
records::material::Header read_set_head(std::string_view file, int unit, int nmatd);

// C2 to C6 into words 1-4, 29, 30, 131-133, 5-10, 123-129, 11-20, 21-27 of
// the column (words 1 to NPROPL at column[0..]).
void read_common_records(int unit, float* column);

// The model records of class `cls` (1 to 7, 11 to 18, 21); class 21 is
// completed and checked (SAND_SAVEMATERIAL, SAND_CHECKMATERIAL) with NSTRES
// `nstres` against the rules' state length. Other classes read nothing.
void read_class_records(int unit, float* column, int cls, int matno, int nstres, const ClassRules& rules);

}  // namespace solver::input
