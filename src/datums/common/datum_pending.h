#pragma once
// The datum modules' own headers, and the services of the feature core and
// of the host's features that the datum calculations ask about.

#include "datums/datum_axis_calc.h"
#include "datums/datum_axis_checks.h"
#include "datums/datum_csys.h"
#include "datums/datum_entity_create.h"
#include "datums/datum_extract.h"
#include "datums/datum_extract_features.h"
#include "datums/datum_frenet.h"
#include "datums/datum_plane_face_checks.h"
#include "datums/datum_plane_line_checks.h"
#include "datums/datum_sizing.h"
#include "datums/datum_update_by_method.h"
#include "docshape/sweep.h"
#include "featureapp/features.h"
#include "featurebase/feature_record.h"
#include "featurebase/host_features.h"
#include "foundry/types.h"
#include "datums/transform.h"
