#pragma once
// Records of the solver input: the I5 rule of the record schemas
// (records::write_i5: an integer too wide for I5 widens the record's I5
// fields to I11) and the copy of the material scratch lines.
#include <string_view>

#include "common/records/record.h"

namespace prep3d {

using records::write_i5;

// Copy the remaining records of unit `from` to unit `to`, each read and
// written "(A126)", up to the end of `from` or, with a `limit` of 0 or more,
// after `limit` records; true when the limit stopped the copy.
bool copy_records(int from, int to, long limit = -1);

}  // namespace prep3d
