#include "common/records/records.h"
