#pragma once
// What the constraint datums' copy, parent and expression methods and their
// part conversion and dialog parents share.

#include <vector>

#include "datums/constr/datum_constr_methods.h"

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
