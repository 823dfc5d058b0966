#pragma once
// The datum modules' own headers, and the services of the feature core and
// of the host's features that the datum calculations ask about.

#include "datum_axis_calc.h"
#include "datum_axis_checks.h"
#include "datum_csys.h"
#include "datum_entity_create.h"
#include "datum_extract.h"
#include "datum_extract_features.h"
#include "datum_frenet.h"
#include "datum_plane_face_checks.h"
#include "datum_plane_line_checks.h"
#include "datum_sizing.h"
#include "datum_update_by_method.h"
#include "docshape/sweep.h"
#include "featureapp/features.h"
#include "featurebase/feature_record.h"
#include "featurebase/host_features.h"
#include "foundry/types.h"
#include "transform.h"
