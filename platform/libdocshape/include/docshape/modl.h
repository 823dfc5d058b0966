#pragma once
// Part-modelling queries on model entities.

#include "featurebase/feature_record.h"

extern "C" {

// The feature that made the entity: a record of the entity's part that
// refers to it (its body entity or an entity it owns), the first in history
// order; null for an entity of no feature.
Vorn::FEATURE_RECORD* MODL_ask_feature_of_rm_entity(tag_t entity);
}
