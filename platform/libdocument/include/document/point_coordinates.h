#pragma once
// Moving a point entity.

#include "foundry/types.h"

// POINT_set_coordinates is declared with the entity services.
#include "document/es.h"
