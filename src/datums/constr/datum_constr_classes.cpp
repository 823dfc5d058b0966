// Object-manager operations of the constraint classes and of the
// constraint-based datum parameters: destruction of constraint geometry and
// expressions, navigator folders, conversion from an existing datum, and the
// display resize of planes during an update.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "browsetree/partnav.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/constr/datum_constr_objects.h"
#include "datums/constr/datum_constr_existing.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_record_methods.h"
#include "datums/common/kernel_report.h"
#include "datums/sizing/datum_sizing_common.h"
#include "docshape/extract_utils.h"
#include "docshape/smart_composite_curve.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "instances/occ.h"
#include "numerics/layouts.h"
#include "scribe/jam.h"
#include "numerics/mtx3.h"
#include "toolbox/rtenv.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"
#include "shapes/plane.h"
#include "vorn/CONSTR_ANG_PARMS.h"
#include "vorn/CONSTR_CEN_PARMS.h"
#include "vorn/CONSTR_COIN_PARMS.h"
#include "vorn/CONSTR_DIM_PARMS.h"
#include "vorn/CONSTR_DIST_PARMS.h"
#include "vorn/CONSTR_FRENET_PARMS.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/CONSTR_PAR_PARMS.h"
#include "vorn/CONSTR_PERP_PARMS.h"
#include "vorn/CONSTR_TGT_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_dplane_axis_parms.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

using namespace Vorn::DatumSizing;

namespace {

// The tags come back in a vector of their own, so a caller can go on walking them while the
// constraint's array is rewritten.
std::vector<tag_t> geometry_of(const OM_object_t* constraint) {
  return tags_of(constraint, Vorn::CONSTR_PARMS::geomAttId);
}

// A smart composite curve the navigator lists is held by the navigator's
// folders as well: it counts as held by nothing else when every top object
// referencing it is one of those.
bool held_only_by_navigator(tag_t tag, int referencing) {
  // A tag that is not a smart object yields null parameters and so the answer false, before the
  // navigator is asked for its count. With two referencing top objects and a navigator count of 2
  // the answer is true; with three and 2 something else holds the curve.
  OM_object_t* parms = SO_is_so(tag) ? SO_ask_parms(tag) : nullptr;
  return parms != nullptr && OM_ask_object_class(parms) == Vorn::WireFrame::SmartCompositeCurveParms::ThisClassId &&
         referencing == PN_ask_count_object_referenced(tag);
}

// Replaces the constraint's geometry. Old smart objects, sections and
// collectors that are not alive and not kept (everything goes with no new
// geometry) are left out of the journal's test printing, and deleted at the
// next update when no feature of a loaded part owns them and nothing else
// holds them.
void replace_geom(Vorn::CONSTR_PARMS* constraint, int count, const tag_t* tags) {
  // The old tags are copied out before the array is emptied, since they can't be read from the
  // constraint afterwards. ask_geom allocates the copy and the holder takes it.
  int n_old = 0;
  Vorn::PoolArray<tag_t> old_tags;
  constraint->ask_geom(&n_old, old_tags.out());
  // A negative count is treated as zero, so tags is not read then and may be null, as
  // implement_destroy passes it.
  const int n = std::max(0, count);
  OM_vset_array_length(constraint, Vorn::CONSTR_PARMS::geomAttId, 0, 0);
  OM_vset_array_length(constraint, Vorn::CONSTR_PARMS::geomAttId, n, 0);
  for (int i = 0; i < n; ++i) OM_set_tag_elem(constraint, Vorn::CONSTR_PARMS::geomAttId, i, tags[i]);
  // The new tags go into a set so that an old tag which is also a new one can be recognised below
  // and spared.
  Vorn::TagSetHolder kept;
  for (int i = 0; i < n; ++i) OM_insert_into_tag_set(kept.get(), tags[i]);
  for (int i = 0; i < n_old; ++i) {
    const tag_t tag = old_tags[i];
    // Tags that no longer name an object are passed over, and so are live ones.
    if (!RM_is_object(tag) || RM_ask_alive_state(tag)) continue;
    // Ordinary geometry such as a solid face or a datum plane was not made for the constraint, so
    // it stays whatever happens to the link.
    if (!SO_is_so(tag) && !tag_is_a(tag, "Vorn::SC_section") && !tag_is_a(tag, "Vorn::SC_collector")) continue;
    if (n != 0 && OM_is_member_of_set(kept.get(), tag)) continue;
    const bool unowned =
        PART_partially_loaded(PART_ask_part_of_object(tag)) || MODL_ask_feature_of_rm_entity(tag) == nullptr;
    // The count comes after the array was rewritten, so the link just removed from this array
    // doesn't add to it. Counting earlier would make an old object look held by the very
    // constraint that lets it go.
    const int referencing = OM_count_referencing_top_objects(TAG_ask_pointer_of_tag(tag), 0);
    // Deletion is logged for the next update and not done here. For example, an unowned smart
    // point with a count of 0 is logged; with a count of 1 it stays, unless it is a composite
    // curve whose navigator count is also 1.
    if (unowned && (referencing == 0 || held_only_by_navigator(tag, referencing))) UPDATE_log_entity_to_delete(tag);
    // This runs for the old objects that stay because something else holds them too, not just for
    // those logged for deletion.
    JAM_exclude_from_autotest_print(tag);
  }
}

// Folders of the navigator: label and icon by constraint kind.
void add_constraint_folders(Vorn::DATUM_PARMS* parms, Vorn::OM::Object* parent, bool plane) {
  // The rows are indexed directly by constraint kind, so their order must follow the
  // CONSTR_MNGMT_CONSTR_ values. A new kind needs its row at the matching position, or the folders
  // after it get the wrong label and icon.
  struct Folder {
    const char* label;
    const char* icon;
  };
  static const Folder kPlane[] = {{"Coincident", "constraint_coincident"},
                                  {"Parallel", "constraint_parallel"},
                                  {"Perpendicular", "constraint_perpendicular"},
                                  {"Center", "plane_center"},
                                  {"Tangent", "constraint_tangent"},
                                  {"Offset", "offsetdim"},
                                  {"Angle", "constraint_constant_angle"},
                                  {"Point On Curve", "constraint_point_on_curve"}};
  const int count = std::max(0, OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId));
  for (int i = 0; i < count; ++i) {
    OM_object_t* constraint = OM_ask_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, i);
    const std::vector<tag_t> geometry = geometry_of(constraint);
    // A constraint without geometry would give an empty folder, and the code below reads
    // geometry[0], so it is left out here.
    if (geometry.empty()) continue;
    int kind = constraint_kind(constraint);
    // A constraint of undefined kind takes its folder from its first geometry. A point reads as
    // coincident for both datums. A direction is the normal of a plane, hence perpendicular, but
    // runs along an axis, hence parallel.
    if (kind == CONSTR_MNGMT_CONSTR_UNDEFINED && RM_is_entity(geometry[0])) {
      const int type = RM_ask_entity_type(geometry[0]);
      if (type == RM_type_point) kind = CONSTR_MNGMT_CONSTR_COINCIDENT;
      if (type == RM_type_direction) kind = plane ? CONSTR_MNGMT_CONSTR_PERPENDICULAR : CONSTR_MNGMT_CONSTR_PARALLEL;
    }
    // A kind that is still undefined has no row in the table.
    if (kind < 0) continue;
    // An axis shows just the rows 0 to 2, which are coincident, parallel and perpendicular, and
    // the point on curve row. An offset or angle constraint on an axis gets no folder.
    const bool axis_kind = kind <= 2 || kind == CONSTR_MNGMT_CONSTR_FRENET;
    if (!plane && !axis_kind) continue;
    const PARTNAV_folder_t folder = PARTNAV_create_folder(parent, 0, kPlane[kind].label, kPlane[kind].icon);
    if (folder == 0) continue;
    std::vector<Vorn::OM::Object*> objects;
    for (tag_t tag : geometry) objects.push_back(TAG_ask_pointer_of_tag(tag));
    PARTNAV_add_objects_to_folder(parent, folder, static_cast<int>(objects.size()), objects.data());
  }
}

using datum_record::owning_record;

// Geometry a constraint kind accepts.
enum Accept : unsigned {
  // The values are bits: accepted_as gives the bits of one geometry, a validity check passes the
  // bits its constraint takes, and one common bit is enough. A new value must be a power of two of
  // its own.
  kFaces = 1,   // planes, datum planes, face references, solid faces
  kCurves = 2,  // lines and curves
  kEdges = 4,   // edge references and solid edges
  kPoints = 8,
  kAxes = 16,  // datum axes and axis objects
  kDirections = 32,
  kCollectors = 64,
  kSections = 128,
  kCsys = 256,
  kFaceRefsOnly = 512,  // face references and solid faces, without planes
};

// References, collectors, sections and axis objects are recognised by class before the entity
// test, because that test answers 0 for whatever is not an entity. The result 0 shares no bit with
// a mask, so such geometry is reported by check_geometry.
unsigned accepted_as(tag_t tag) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  // A face carries two bits, so it passes a check for kFaces as well as one for kFaceRefsOnly. A
  // datum plane carries kFaces alone and fails the second.
  if (is_a(object, Vorn::FACE_REFERENCE::ThisClassId)) return kFaces | kFaceRefsOnly;
  if (is_a(object, Vorn::EDGE_REFERENCE::ThisClassId)) return kEdges;
  if (is_a(object, "Vorn::SC_collector")) return kCollectors;
  if (is_a(object, "Vorn::SC_section")) return kSections;
  if (is_a(object, "Vorn::AXIS")) return kAxes;
  if (!RM_is_entity(tag)) return 0;
  switch (RM_ask_entity_type(tag)) {
    case RM_type_point:
      return kPoints;
    case RM_type_line:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return kCurves;
    case RM_type_csys:
      return kCsys;
    case RM_type_plane:
    case RM_type_datum_plane:
      return kFaces;
    case RM_type_datum_axis:
      return kAxes;
    case RM_type_direction:
      return kDirections;
    // The solid type covers faces and edges as well as bodies, so it has to be split further. A
    // solid that is neither a face nor an edge is accepted by no constraint.
    case RM_type_solid:
      if (ES_solid_is_a_face(tag)) return kFaces | kFaceRefsOnly;
      if (ES_solid_is_an_edge(tag)) return kEdges;
      return 0;
    default:
      return 0;
  }
}

// One message per geometry of a kind the constraint does not accept.
void check_geometry(Vorn::CONSTR_PARMS* constraint, Vorn::OM::OM_check_control_s* control, unsigned accepted,
                    const char* message) {
  for (tag_t geometry : geometry_of(constraint)) {
    // An occurrence is judged by its prototype, so the tag printed in the message is the
    // prototype's and can differ from the one stored in the constraint.
    const tag_t tag = OCC_ask_prototype_of_occ(geometry);
    OM_object_t* object = TAG_ask_pointer_of_tag(tag);
    // A null object or a stub can't be classified, so it is passed over and not reported as wrong.
    if (object == nullptr || OM_is_stub(object)) continue;
    if ((accepted_as(tag) & accepted) != 0) continue;
    // The message text is a format whose arguments are the constraint's pointer and then the tag
    // as an int. A caller's text must hold %p and %d in that order.
    OM_check_message_with_severity(control, constraint, Vorn::CONSTR_PARMS::geomAttId, 5, message,
                                   static_cast<void*>(constraint), static_cast<int>(tag));
  }
}

// Shared by the parallel and the perpendicular check, the latter adding points. Sections and
// coordinate systems are left out of both.
constexpr unsigned kParallel = kCurves | kEdges | kDirections | kAxes | kFaces | kCollectors;

// The feature of parms becomes a linked datum that follows the datum of the
// source's feature.
void create_linked_parms(const Vorn::DATUM_PARMS* parms, Vorn::OM::MethodicObject* source, bool plane) {
  // The constness of parms is dropped just to find its record. The record itself is changed
  // further down, when it is given other parameters.
  Vorn::FEATURE_RECORD* own = owning_record(const_cast<Vorn::DATUM_PARMS*>(parms));
  auto* from = datum_class::as_kind<Vorn::DATUM_PARMS>(source);
  Vorn::FEATURE_RECORD* source_record = from ? owning_record(from) : nullptr;
  // Both datums must sit on a feature record; otherwise nothing has been created yet and the
  // feature stays as it was.
  if (own == nullptr || source_record == nullptr) return;
  const tag_t source_datum = FREC_ask_body_eid_p(source_record);
  const tag_t entity = FREC_ask_body_eid_p(own);
  auto* linked = static_cast<Vorn::DATUM_extract_parms*>(
      CM_create_object(plane ? Vorn::DATUM_plane_extract_parmsClassId : Vorn::DATUM_axis_extract_parmsClassId));
  if (linked == nullptr) return;
  // The resize choice comes from the source datum's parameters, not from the ones being replaced.
  linked->set_resize_during_update(from->ask_resize_during_update());
  const tag_t xform = EXTRACT_UTILS_CreatePiloXform(PART_ask_part_of_object(OM_ask_object_tag(own)));
  const int code = plane ? DPLANE_extract_set_definition(entity, 3, source_datum, xform, 0)
                         : DAXIS_extract_set_definition(entity, 3, source_datum, xform, 0);
  // A failed definition is undone here: the transform is logged for deletion and the new
  // parameters are deleted at once. The record still points to its old parameters, because the
  // switch comes later.
  if (code != 0) {
    if (xform != NULL_TAG) UPDATE_log_entity_to_delete(xform);
    OM_delete_object(linked);
    return;
  }
  linked->SetDatum(entity);
  SO_set_visibility_option(entity, 1);
  if (plane) DSS_REGEN_regen_object(entity);
  // From here the feature is a linked datum. The definition has succeeded by now, so the record
  // doesn't end up with parameters that lack one.
  OM_set_pointer(own, Vorn::FEATURE_RECORD::parmsAttId, linked);
  if (plane) FREC_set_type(own, "EXTRACT_DATUM_PLANE");
  linked->FillCachedTethraLinkData();
  if (RTENV_ask_wbmanager_active()) linked->set_ip_parent_partnames();
  if (!plane) FREC_set_type(own, "EXTRACT_DATUM_AXIS");
  // The record is logged last, when its parameters and its type already agree, so the next update
  // works on the finished link.
  UPDATE_log_object_to_update(own);
}

// The work part's entity of a kernel face: the reference's own entity when it
// is that face's entity in the work part, else the one a scan of the part's
// solid entities finds (the scan walks every entity of the part).
tag_t work_part_entity_of_face(Vorn::FACE_REFERENCE* fref, int face) {
  // A reference's own entity has to be a face, stand for the same kernel face and lie in the work
  // part. If one of these fails, the slower scan decides.
  const tag_t own = FREF_ask_wb_eid_of_fref(fref);
  if (own != NULL_TAG && RM_is_entity(own) && ES_solid_is_a_face(own) &&
      static_cast<int>(ES_solid_ask_kernvex_tag(own)) == face &&
      PART_ask_part_of_object(own) == CONTEXT_ask_work_part())
    return own;
  return pxlook(face);
}

}  // namespace

// Gives the plane of the record four new corners about a centre, from a width and height that
// default_plane_size works out for the frame. Whenever the plane, the size query or the resulting
// size is no good, the existing corners stay.
void Vorn::DatumSizing::dplane_resize_to_default_size(Vorn::DATUM_PARMS* parms, const CONSTR_MNGMT_data_t& frame) {
  Vorn::FEATURE_RECORD* record = owning_record(parms);
  const tag_t plane = record != nullptr ? FREC_ask_body_eid_p(record) : NULL_TAG;
  if (!DPLANE_is_dplane(plane)) return;
  double w = 0.0, h = 0.0, centre[3];
  // The centre starts at the frame's root point and is handed to the size query, which may move
  // it. The frame itself is const and stays as given.
  std::memcpy(centre, frame.root_point, sizeof centre);
  // A failed box query of a body is reported and leaves the corners.
  if (Vorn::Error::report_and_continue(
          __FILE__, __LINE__, [&] { return default_plane_size(frame, &w, &h, centre); }, kernel_report::query) != 0)
    return;
  // A width or height near zero would collapse the plane to a line or a point. Written as a
  // negated test, it also turns away a NaN, for which both comparisons are false.
  if (!(std::fabs(w) > kLengthTol && std::fabs(h) > kLengthTol)) return;
  const Vorn::Math::Orientation axes = Vorn::Math::Orientation::of(frame.root_matrix);
  const double* x = axes.x();
  const double* y = axes.y();
  double c[12];
  // The corners go round the rectangle, each one derived from the one before. With w = 4, h = 2,
  // the centre at the origin and x and y along the world axes they are (-2,-1), (2,-1), (2,1) and
  // (-2,1).
  for (int i = 0; i < 3; ++i) {
    c[i] = centre[i] - 0.5 * w * x[i] - 0.5 * h * y[i];
    c[3 + i] = c[i] + w * x[i];
    c[6 + i] = c[3 + i] + h * y[i];
    c[9 + i] = c[6 + i] - w * x[i];
  }
  DPLANE_set_end_points(plane, c, c + 3, c + 6, c + 9);
}

// Builds the frame from the plane as it stands, so the size can change while position and
// orientation are taken over. If one of the three queries fails, the frame is incomplete and the
// plane is left alone.
void Vorn::DatumSizing::dplane_resize_in_place(Vorn::DATUM_PARMS* parms) {
  Vorn::FEATURE_RECORD* record = owning_record(parms);
  const tag_t plane = record != nullptr ? FREC_ask_body_eid_p(record) : NULL_TAG;
  CONSTR_MNGMT_data_t frame;
  CONSTR_MNGMT_init_data(&frame);
  if (DPLANE_ask_point(plane, frame.root_point) != 0 || DPLANE_ask_direction(plane, frame.direction) != 0 ||
      DPLANE_ask_matrix(plane, frame.root_matrix) != 0)
    return;
  dplane_resize_to_default_size(parms, frame);
}

namespace Vorn {

// With a count of zero no old tag is kept, so destruction sends all former geometry through the
// same deletion tests as a change of geometry does.
void CONSTR_PARMS::implement_destroy() { replace_geom(this, 0, nullptr); }

int CONSTR_PARMS::ask_type() { return CONSTR_MNGMT_CONSTR_UNDEFINED; }
int CONSTR_COIN_PARMS::ask_type() { return CONSTR_MNGMT_CONSTR_COINCIDENT; }
int CONSTR_PAR_PARMS::ask_type() { return CONSTR_MNGMT_CONSTR_PARALLEL; }
int CONSTR_PERP_PARMS::ask_type() { return CONSTR_MNGMT_CONSTR_PERPENDICULAR; }
int CONSTR_CEN_PARMS::ask_type() { return CONSTR_MNGMT_CONSTR_CENTER; }
int CONSTR_TGT_PARMS::ask_type() { return CONSTR_MNGMT_CONSTR_TANGENT; }
int CONSTR_DIST_PARMS::ask_type() { return CONSTR_MNGMT_CONSTR_DISTANCE; }
int CONSTR_ANG_PARMS::ask_type() { return CONSTR_MNGMT_CONSTR_ANGLE; }
int CONSTR_FRENET_PARMS::ask_type() { return CONSTR_MNGMT_CONSTR_FRENET; }

// The array is a copy from SM_alloc which the caller must free. A constraint without geometry
// gives a count of 0 and a null pointer. The null test after the asserts keeps the function from
// writing through a null argument if an assert returns.
void CONSTR_PARMS::ask_geom(int* num_geom, tag_t** geom_tags) {
  constr_assert(num_geom != nullptr, "num_geom");
  constr_assert(geom_tags != nullptr, "geom_tags");
  if (num_geom == nullptr || geom_tags == nullptr) return;
  const std::vector<tag_t> tags = geometry_of(this);
  *num_geom = static_cast<int>(tags.size());
  *geom_tags = nullptr;
  if (tags.empty()) return;
  *geom_tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  std::copy(tags.begin(), tags.end(), *geom_tags);
}

// This may log former smart objects, sections and collectors for deletion. To take geometry out
// for a moment and put it back, use SetGeomsWithoutDelete.
void CONSTR_PARMS::set_geom(int count, tag_t* tags) { replace_geom(this, count, tags); }

// Rewrites the array and leaves the former geometry untouched. The dialog's parent listing relies
// on this when it hides some tags and restores them, since deletions logged in between would hit
// objects that are still in use.
void CONSTR_PARMS::SetGeomsWithoutDelete(int count, tag_t* tags) {
  const int n = std::max(0, count);
  OM_vset_array_length(this, geomAttId, 0, 0);
  OM_vset_array_length(this, geomAttId, n, 0);
  for (int i = 0; i < n; ++i) OM_set_tag_elem(this, geomAttId, i, tags[i]);
}

short CONSTR_PARMS::ask_alt_solution() { return alternate; }

void CONSTR_PARMS::set_alt_solution(short solution) { OM_set_short(this, alternateAttId, solution); }

// The flag is kept on the datum's parameters, not on the constraint, so the search goes up to the
// top object and down again to its parameters. A constraint whose top object is not a feature
// record, or whose record holds other parameters, answers false.
bool CONSTR_PARMS::IsFromPartModule() {
  auto* record = datum_class::as_kind<FEATURE_RECORD>(OM_ask_top_object(this));
  auto* parms = record != nullptr ? datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(record)) : nullptr;
  return parms != nullptr && parms->m_isFromPartModule;
}

// The setters below store without logging: the writer of the constraint
// data sets the alternate solution first, which logs the object.
short CONSTR_COIN_PARMS::ask_what_point() { return what_point; }
void CONSTR_COIN_PARMS::set_what_point(short point) { what_point = point; }

short CONSTR_TGT_PARMS::ask_which_plane() { return which_plane; }
void CONSTR_TGT_PARMS::set_which_plane(short plane) { which_plane = plane; }

// Works like ask_geom, with the same duty to free the array, but reads the face list that the
// tangent constraint stores apart from its geometry.
void CONSTR_TGT_PARMS::ask_face_tag(int* numFace, tag_t** faceTags) {
  constr_assert(numFace != nullptr, "numFace");
  constr_assert(faceTags != nullptr, "faceTags");
  if (numFace == nullptr || faceTags == nullptr) return;
  const std::vector<tag_t> tags = tags_of(this, faceTagAttId);
  *numFace = static_cast<int>(tags.size());
  *faceTags = nullptr;
  if (tags.empty()) return;
  *faceTags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  std::copy(tags.begin(), tags.end(), *faceTags);
}

// A count of zero or less leaves the stored faces as they are, whereas set_geom with zero empties
// its list.
void CONSTR_TGT_PARMS::set_face_tag(int count, tag_t* tags) {
  if (count <= 0) return;
  OM_vset_array_length(this, faceTagAttId, count, 0);
  for (int i = 0; i < count; ++i) OM_set_tag_elem(this, faceTagAttId, i, tags[i]);
}

// Gives the value stored in the expression without evaluating it; ask_value_evaluate is the one
// that evaluates. Both answer 0.0 when there is no expression, so a caller can't tell that from a
// true zero.
double CONSTR_DIM_PARMS::ask_value() {
  if (exp == NULL_TAG) return 0.0;
  constr_assert(is_a(TAG_ask_pointer_of_tag(exp), EXP_expression::ThisClassId), "exp is an expression");
  auto* e = datum_class::as_kind<EXP_expression>(TAG_ask_pointer_of_tag(exp));
  return e != nullptr ? e->value : 0.0;
}

double CONSTR_DIM_PARMS::ask_value_evaluate() {
  if (exp == NULL_TAG) return 0.0;
  constr_assert(is_a(TAG_ask_pointer_of_tag(exp), EXP_expression::ThisClassId), "exp is an expression");
  auto* e = datum_class::as_kind<EXP_expression>(TAG_ask_pointer_of_tag(exp));
  return e != nullptr ? EXP_ask_value_of_exp(e) : 0.0;
}

void CONSTR_DIM_PARMS::set_value(double value) {
  auto* e = exp != NULL_TAG ? datum_class::as_kind<EXP_expression>(TAG_ask_pointer_of_tag(exp)) : nullptr;
  if (e == nullptr) return;
  char text[64];
  // The expression is edited as text with six decimals, so 2.5 is passed on as "2.500000".
  std::snprintf(text, sizeof text, "%f", value);
  // The part is that of the top object, because the constraint hangs below the feature record.
  EXP_edit_exp(PART_ask_part_of_object(OM_ask_object_tag(OM_ask_top_object(this))), e, text);
  // The returned value is dropped; the call is made so that the edited expression is evaluated.
  EXP_ask_value_of_exp(e);
}

tag_t CONSTR_DIM_PARMS::ask_exp() { return exp; }
// Swaps the tag alone. An earlier expression is not deleted here, as implement_destroy may do, so
// the caller has to see to it.
void CONSTR_DIM_PARMS::set_exp(tag_t expression) { OM_set_tag(this, expAttId, expression); }

void CONSTR_DIST_PARMS::set_reverse_side(bool reverse) { OM_set_logical(this, reverse_sideAttId, reverse); }
bool CONSTR_DIST_PARMS::ask_reverse_side() { return reverse_side; }

bool CONSTR_ANG_PARMS::ask_rotation_axis_flag() { return reverse_rotation_axis; }
void CONSTR_ANG_PARMS::set_rotation_axis_flag(bool flag) { reverse_rotation_axis = flag; }

short CONSTR_FRENET_PARMS::ask_frenet_type() { return frenet_type; }
void CONSTR_FRENET_PARMS::set_frenet_type(short type) { frenet_type = type; }
short CONSTR_FRENET_PARMS::ask_frenet_parm_type() { return parm_type; }
void CONSTR_FRENET_PARMS::set_frenet_parm_type(short type) { parm_type = type; }
void CONSTR_FRENET_PARMS::set_reverse_section(bool reverse) { reverse_section = reverse; }
bool CONSTR_FRENET_PARMS::ask_reverse_section() { return reverse_section; }
int CONSTR_FRENET_PARMS::GetFrenetSubtype() const { return m_subtype; }
void CONSTR_FRENET_PARMS::SetFrenetSubtype(int subtype) { OM_set_int(this, m_subtypeAttId, subtype); }

void CONSTR_PARMS::implement_traverse_on_xfer(OM::MethodicObject*, OM::AttributeId, OM::MethodicObject*,
                                              OM::TRAV_data_s*, OM::OM_xfer_data_s*, logical*) {
  // Geometry travels with the constraint: no part modules move datums here.
}

void CONSTR_DIM_PARMS::implement_destroy() {
  const tag_t expression = OM_ask_tag(this, expAttId);
  if (expression == NULL_TAG) return;
  // The link is cleared before the references are counted. Otherwise the constraint would count as
  // a holder of its own expression, and the expression would stay behind.
  OM_set_tag(this, expAttId, NULL_TAG);
  OM_object_t* object = TAG_ask_pointer_of_tag(expression);
  // An expression that another top object still refers to survives the constraint.
  if (is_a(object, EXP_expression::ThisClassId) && OM_count_referencing_top_objects(object, 0) == 0)
    EXP_delete_exp_tag(expression);
}

void CONSTR_DIM_PARMS::implement_check_validity(OM::OM_check_control_s* control) {
  if (OM_ask_tag(this, expAttId) == NULL_TAG)
    OM_check_message_with_severity(control, this, CONSTR_PARMS::geomAttId, 4,
                                   "The dimension constraint or its subclass [&%p] has NULL TAG expression",
                                   static_cast<void*>(this));
}

void CONSTR_ANG_PARMS::implement_check_validity(OM::OM_check_control_s* control) {
  check_geometry(this, control, kFaces, "The angle constraint [&%p] has wrong geometry of %d.");
}

void CONSTR_CEN_PARMS::implement_check_validity(OM::OM_check_control_s* control) {
  check_geometry(this, control, kFaces, "The center constraint [&%p] has wrong geometry %d.");
}

void CONSTR_DIST_PARMS::implement_check_validity(OM::OM_check_control_s* control) {
  check_geometry(this, control, kFaces, "The distance constraint [&%p] has wrong geometry of %d.");
}

void CONSTR_COIN_PARMS::implement_check_validity(OM::OM_check_control_s* control) {
  // The widest mask of the checks: directions and sections are the kinds that are still refused.
  check_geometry(this, control, kCurves | kPoints | kFaces | kAxes | kCollectors | kEdges | kCsys,
                 "The coincident constraint [&%p] has wrong geometry type of %d.");
}

void CONSTR_PAR_PARMS::implement_check_validity(OM::OM_check_control_s* control) {
  check_geometry(this, control, kParallel, "The parallel constraint [&%p] has wrong geometry of %d.");
}

void CONSTR_PERP_PARMS::implement_check_validity(OM::OM_check_control_s* control) {
  check_geometry(this, control, kParallel | kPoints, "The perpendicular constraint [&%p] has wrong geometry of %d.");
}

void CONSTR_TGT_PARMS::implement_check_validity(OM::OM_check_control_s* control) {
  // Datum planes carry just kFaces and are refused here, while face references, solid faces and
  // collectors pass.
  check_geometry(this, control, kFaceRefsOnly | kCollectors, "The tangent constraint [&%p] has wrong geometry of %d.");
}

void CONSTR_FRENET_PARMS::implement_check_validity(OM::OM_check_control_s* control) {
  check_geometry(this, control, kCurves | kSections | kEdges, "The frenet constraint [&%p] has wrong geometry of %d.");
}

void DPLANE_CONSTR_PARMS::implement_get_navigator_substructure(OM::Object* navigator) {
  add_constraint_folders(this, navigator, true);
}

void DAXIS_CONSTR_PARMS::implement_get_navigator_substructure(OM::Object* navigator) {
  add_constraint_folders(this, navigator, false);
}

void DPLANE_CONSTR_PARMS::implement_fixup_xfered_object(OM::MethodicObject*, OM::OM_xfer_data_s*) {
  // Only parameters moved out of a part module become linked; none are here.
}

void DAXIS_CONSTR_PARMS::implement_fixup_xfered_object(OM::MethodicObject*, OM::OM_xfer_data_s*) {}

// Being const covers this object alone. On success the owning record points to the new linked
// parameters, so a caller should fetch the parameters from the record again.
void DPLANE_CONSTR_PARMS::CreateLinkedParms(OM::MethodicObject* source) const {
  create_linked_parms(this, source, true);
}

void DAXIS_CONSTR_PARMS::CreateLinkedParms(OM::MethodicObject* source) const {
  create_linked_parms(this, source, false);
}

bool DPLANE_CONSTR_PARMS::GetOffsetFlip() const { return m_offsetFlip; }

void DPLANE_CONSTR_PARMS::SetOffsetFlip(bool value) { OM_set_logical(this, m_offsetFlipAttId, value); }

void DPLANE_CONSTR_PARMS::init_from_existing_datum(void* datum) {
  // The untyped pointer is cast without a test, so it must point to an object of the object
  // manager.
  datum_constr_existing::init_from_existing(this, static_cast<OM_object_t*>(datum), true);
}

void DAXIS_CONSTR_PARMS::init_from_existing_datum(void* datum) {
  datum_constr_existing::init_from_existing(this, static_cast<OM_object_t*>(datum), false);
}

// Checks first that no defining geometry is asleep, then solves the constraints again and sizes
// the plane about the result. A plane without geometry is sized where it stands.
void DPLANE_CONSTR_PARMS::resize() {
  if (!ask_resize_during_update()) return;
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(this, &data, false);
  for (int i = 0; i < data.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    const tag_t tag = data.cst_data[i].geom_tag;
    OM_object_t* object = TAG_ask_pointer_of_tag(tag);
    // Geometry that is not a reference is tested as it is; face and edge references are first
    // turned into the entity they stand for.
    tag_t entity = tag;
    if (is_a(object, FACE_REFERENCE::ThisClassId)) {
      // The face on the top target, else the reference's own entity.
      auto* fref = static_cast<FACE_REFERENCE*>(object);
      int face = 0, target = 0;
      FREF_ask_face_on_top_target(fref, &face, &target);
      // A face of 0 means that none was found on the target, so the reference's own entity is used
      // below.
      entity = face != 0 ? work_part_entity_of_face(fref, face) : NULL_TAG;
      if (entity == NULL_TAG) entity = FREF_ask_wb_eid_of_fref(fref);
    } else if (is_a(object, EDGE_REFERENCE::ThisClassId)) {
      entity = EREF_ask_wb_eid_of_eref(static_cast<EDGE_REFERENCE*>(object));
    }
    // One sleeping entity is enough to leave the plane's corners unchanged, because a size worked
    // out without it would not fit the geometry.
    if (entity != NULL_TAG && RM_ask_sleep_state(entity)) return;
  }
  if (data.num_geom > 0) {
    Vorn::Math::Point3 origin;
    Vorn::Math::Vector3 normal;
    MTX3_s matrix;
    int error = 0;
    // The result 1 and an error of 0 are both required. If the solver fails, the corners stay and
    // the stored frame is not used in its place.
    if (CONSTR_MNGMT_plane_evaluate(&data, &origin, &normal, &matrix, &error) != 1 || error != 0) return;
    // The frame read from the parameters is overwritten with the solved one, so that the size and
    // the centre follow the geometry of this update.
    data.root_point[0] = origin.x, data.root_point[1] = origin.y, data.root_point[2] = origin.z;
    data.direction[0] = normal.x, data.direction[1] = normal.y, data.direction[2] = normal.z;
    std::memcpy(data.root_matrix, matrix.m, sizeof matrix.m);
    DatumSizing::dplane_resize_to_default_size(this, data);
    return;
  }
  DatumSizing::dplane_resize_in_place(this);
}

void DATUM_dplane_axis_parms::resize() {
  if (!ask_resize_during_update()) return;
  // This datum has no constraints to solve here, so its frame is read back from the plane.
  dplane_resize_in_place(this);
}

}  // namespace Vorn
