#pragma once
// Part-modelling queries on model entities: the feature of an entity is the
// feature core's (MODL_ask_feature_of_rm_entity).

#include "featurebase/es_dcurve.h"
