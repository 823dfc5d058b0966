#pragma once
// Constraint data of datums made by the older methods.

#include "foundry/om.h"

namespace Vorn {
class DATUM_PARMS;
}

namespace datum_constr_existing {

// Writes the constraints the older datum parameters stand for into target;
// false (nothing written) for a class without a conversion.
bool init_from_existing(Vorn::DATUM_PARMS* target, const OM_object_t* older, bool plane);

}  // namespace datum_constr_existing
