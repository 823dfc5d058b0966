#pragma once
// Shared by the studio surface modules: the per-side attributes of the
// parameters (side 0 first section, 1 last section, 2 first guide, 3 last
// guide).

#include "docshape/skin_engines.h"
#include "foundry/om.h"

namespace general_surf {

const Vorn::OM::AttributeId& SideFaceRefs(int side);  // fref1 .. fref4
const Vorn::OM::AttributeId& SideBodyRefs(int side);  // bref1 .. bref4

// Deletes the curve and point entities of a studio surface's mesh of sweeps
// (blanked and queued for deletion); the record stays the caller's.
void DropMeshEntities(const CVMESH* mesh);

}  // namespace general_surf
