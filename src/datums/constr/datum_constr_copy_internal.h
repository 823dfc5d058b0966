#pragma once
// What the constraint datums' copy, parent and expression methods and their
// part conversion and dialog parents share.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_queries.h"
#include "datums/datum_sizing.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_copy_parms.h"
#include "datums/common/datum_owners.h"
#include "datums/constr/datum_constr_objects.h"
#include "datums/constr/datum_constr_methods.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/datum_services.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/so_parents.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "numerics/vec3.h"
#include "scribe/interfaces.h"
#include "scribe/jam.h"
#include "scribe/object_collections.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/dplane.h"
#include "shapes/point.h"
#include "vorn/CONSTR_DIM_PARMS.h"
#include "vorn/CONSTR_DIST_PARMS.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace datum_constr_copy {

using Vorn::FEATURE_RECORD;

constexpr int kPasteFailed = 671254;

using datum_constr::parms_of;

std::vector<OM_object_t*> constraints_of(Vorn::DATUM_PARMS* parms);

// Geometry of pasted constraints: every constraint keeps some geometry; a
// perpendicular constraint takes the side of the pick on its geometry; solid
// edges become their references and features their display entities.
int fix_pasted_geometry(FEATURE_RECORD* copy, FEATURE_RECORD* source);

short opposite_sense(short dir_type);

// The pick of an old geometry against its copy: true with side 1.
bool picked_other_side(tag_t old_geometry, Vorn::OM_tag_map* map);

// The single geometry of a constraint, or 0.
tag_t single_geometry(OM_object_t* constraint);

// A pasted offset or angle plane whose geometry was picked on its other side
// turns round.
void fix_copied_plane_sense(FEATURE_RECORD* source, Vorn::OM_tag_map* map, FEATURE_RECORD* copy);

// A pasted axis on one coincident constraint turns round when its geometry
// was picked on the other side (of two geometries, exactly one).
void fix_copied_axis_sense(FEATURE_RECORD* source, Vorn::OM_tag_map* map, FEATURE_RECORD* copy);

// The pattern's own copy of the old datum entity, when the copy is made by a
// pattern and the closure has one; 0 otherwise.
tag_t mapped_entity(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy);

int copy_plane(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy);

int copy_axis(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy);

// A plane on a section path lets the first section slot process the deleted
// objects, a tangent plane on a face collector the first collector among its
// face slots; the datum goes when that section or collector does.
void section_and_collector_delete_links(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted);

int ask_parents(FEATURE_RECORD* record, int kind, Vorn::OM::Set* parents);

int ask_exps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count);

int process_delete_links(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted);

// Older parts keep the sense of the plane as the datum's own, and solid
// faces and edges of the datum's part as model entities where newer ones hold
// their references.
int plane_part_convert(FEATURE_RECORD* record, int version);

bool is_curve_entity(tag_t tag);

}  // namespace datum_constr_copy
