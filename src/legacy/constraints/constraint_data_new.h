#pragma once
// The older build's creation of constraint records and their lists: made
// without a part, in no list until appended, inserted or set.

#include "brenfold_export.h"

namespace Vorn::ModlUtilsJA {
class GeometricConstraintData;
class GeometricConstraintDataManager;
}  // namespace Vorn::ModlUtilsJA

BRENFOLD_API int JAUTL_GEOMETRIC_CONSTRAINT_DATA__new(Vorn::ModlUtilsJA::GeometricConstraintData** data);
BRENFOLD_API int JAUTL_GEOMETRIC_CONSTRAINT_DATA_MANAGER__new(Vorn::ModlUtilsJA::GeometricConstraintDataManager** data);
