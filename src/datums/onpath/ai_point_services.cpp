// Services of intersection points: the crossings of the rail with the
// placement plane for preview, the chosen crossing, the creation and update
// of the point and its axes, and the motion of a moved copy.

#include <vector>

#include "datums/datum_intersection_point.h"
#include "datums/datum_path.h"
#include "datums/datum_sizing.h"
#include "docshape/section.h"
#include "drafter/cs2.h"  // the active constraint system
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "featurebase/feature_versions.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "railplane/rail_plane.h"
#include "shapes/daxis.h"
#include "visual/display.h"
#include "datums/onpath/onpath_internal.h"
#include "vorn/AI_axes_parms.h"
#include "vorn/AI_point_data.h"
#include "vorn/AI_point_parms.h"
#include "vorn/AI_services.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_services.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/PDATUM_point_state.h"
#include "vorn/PDATUM_rail_plane_intersect.h"
#include "vxplus/algorithm_version.h"

namespace Vorn {

namespace {

using datum_class::as_kind;

// Maps the evaluator's diagnostic to an error code of intersection points. A diagnostic outside 2
// to 7 gives 0, so ui_create reports no error when the search finds nothing and leaves such a
// number.
int DiagnosticToError(int diagnostic) {
  switch (diagnostic) {
    case 2:
      return AI_ERR_rail_loops;
    case 3:
      return AI_ERR_diag_3;
    case 4:
      return AI_ERR_diag_4;
    case 5:
      return AI_ERR_diag_5;
    case 6:
      return AI_ERR_no_rail;
    case 7:
      return AI_ERR_diag_7;
    default:
      return 0;
  }
}

// Where the datum on a path stands: its percentage as a fraction.
double LocationFraction(DOP_services* dop) {
  // A missing location or percentage expression counts as 0, and a percentage of 40 gives 0.4. The
  // pointer itself must not be null; both callers make sure of that before they call.
  DOP_location* location = dop->ask_location();
  EXP_expression* percent = location ? location->ask_arc_percentage_expression() : nullptr;
  return (percent ? EXP_ask_value_of_exp(percent) : 0.0) * 0.01;
}

// Needs the placement face and the point as well as the axes, and does nothing if one of them is
// missing. Only the first two of the four tag slots are filled; the zeros stand for no datum.
void Resize(AI_point_parms* p, AI_axes_parms* axes) {
  if (!axes || !p->placement_face || !p->point_on_rail) return;
  unsigned tags[4] = {axes->tangent_axis, axes->normal_axis, 0, 0};
  AI_resize_datums(p->placement_face, p->point_on_rail, tags);
}

// The axes are updated before the resize, so the sizing works on datums that already stand at the
// new crossing.
void UpdateSide(AI_point_parms* p, AI_axes_parms* axes, PDATUM_rail_plane_intersect* e, Math::Point3* at, bool left) {
  axes->update_axes(e, at, left);
  Resize(p, axes);
}

// The axes of both sides after an update from algorithm version 6000 on.
void PlaceAxes(AI_point_parms* p, PDATUM_rail_plane_intersect* e, Math::Point3* at, bool left, bool right) {
  // Both axes objects are hidden first, so one that no branch below updates stays hidden when its
  // side has gone.
  AI_axes_parms* a1 = p->ask_axes1();
  AI_axes_parms* a2 = p->ask_axes2();
  if (a1) a1->hide_axes(true);
  if (a2) a2->hide_axes(true);
  if (left && right) {
    if (a1) UpdateSide(p, a1, e, at, true);
    if (a2) UpdateSide(p, a2, e, at, false);
    // If only one axes object exists while both sides are present, the other is created here for
    // its own side and the existing one keeps its slot.
    if (a1 && !a2) p->set_axes2(AI_axes_parmsFactory::Create(e, at, false));
    if (!a1 && a2) p->set_axes1(AI_axes_parmsFactory::Create(e, at, true));
  } else if (left) {
    // With only the left side present, the first axes are preferred, then the second are reused
    // with the left direction, and new ones are made only when neither exists. Existing axes thus
    // survive a rail that changes sides.
    if (a1)
      UpdateSide(p, a1, e, at, true);
    else if (a2)
      UpdateSide(p, a2, e, at, true);
    else
      p->set_axes1(AI_axes_parmsFactory::Create(e, at, true));
  } else if (right) {
    // The mirror case: the second axes come first, and the first ones are reused with the right
    // direction before anything is created.
    if (a2)
      UpdateSide(p, a2, e, at, false);
    else if (a1)
      UpdateSide(p, a1, e, at, false);
    else
      p->set_axes2(AI_axes_parmsFactory::Create(e, at, false));
  }
}

// The same before version 6000: each side on its own axes.
void PlaceAxesLegacy(AI_point_parms* p, PDATUM_rail_plane_intersect* e, Math::Point3* at, bool left, bool right) {
  // Handles one slot by itself: a side that is absent hides its axes, a present side updates them
  // or creates them in the same slot. Unlike PlaceAxes, it does not reuse the axes of the other
  // slot.
  auto side = [&](AI_axes_parms* axes, bool present, bool is_left) {
    if (!present) {
      if (axes) axes->hide_axes(true);
    } else if (axes) {
      UpdateSide(p, axes, e, at, is_left);
    } else if (is_left) {
      p->set_axes1(AI_axes_parmsFactory::Create(e, at, true));
    } else {
      p->set_axes2(AI_axes_parmsFactory::Create(e, at, false));
    }
  };
  side(p->ask_axes1(), left, true);
  side(p->ask_axes2(), right, false);
}

}  // namespace

int AI_services::apply(int, int, int, OM::Set*) { return 0; }

// Type 1 builds the point and its axes, type 2 updates an existing point; another type, or a
// record without point parameters, returns 0 with nothing done. The output is set to 0 in each
// case.
int AI_services::create_body(int type, int* out) {
  if (out) *out = 0;
  return Error::with_site(__FILE__, __LINE__, [&]() -> int {
    FEATURE_RECORD* record = AskFeatureRecord();
    AI_point_parms* p = onpath::ai_parms(record);
    if (!p || (type != 1 && type != 2)) return 0;
    PDATUM_rail_plane_intersect* e = nullptr;
    Math::Point3 at;
    double t = 0.0;
    int index = 0;
    if (type == 1) {
      e = ask_evaluator();
      if (!e || !e->compute_one_intersection(&at, &t, &index)) return AI_ERR_no_crossing;
      const double xyz[3] = {at.x, at.y, at.z};
      tag_t point = NULL_TAG;
      if (const int code = ES_create_point(xyz, &point)) return code;
      p->set_point_on_rail(point);
      bool left = false, right = false;
      // Axes are created just for the sides the ribbons report. If the ribbons cannot be computed,
      // the point is kept without axes and the creation still returns 0.
      if (e->compute_all_ribbons(&left, &right)) {
        if (left) p->set_axes1(AI_axes_parmsFactory::Create(e, &at, true));
        if (right) p->set_axes2(AI_axes_parmsFactory::Create(e, &at, false));
      }
      return 0;
    }
    const tag_t point = p->point_on_rail;
    // If the point has an associated constraint system, it is made active before the section is
    // evaluated and the crossing is searched.
    if (const tag_t system = ask_assoc_constraint_system(point)) CS2_activate_cs(system);
    const int version = AlgorithmVersionGet();
    const bool local = CM_is_local_update_set();
    SC_section* section = ask_rail();
    // A local update skips this block and so keeps the current evaluator and section. Otherwise
    // the old evaluator is dropped first, which makes ask_evaluator below build a new one on the
    // freshly evaluated section.
    if (!local) {
      refresh_point_state_transients();
      const int code = section ? SC_section_evaluate(section) : AI_ERR_no_rail;
      // From version 6000 on, a failed evaluation ends the update with its own code. Before that,
      // the code is ignored and the loop count alone decides.
      if (version >= 6000 && code != 0) return code;
      if (!section || SC_section_ask_num_loops(section) != 1) return AI_ERR_rail_loops;
    }
    PLN3_s plane;
    if (const int code = PDATUM_ask_plane_data_from_placement_face(placement_face, &plane)) return code;
    e = ask_evaluator();
    if (e) {
      auto* dop = as_kind<DOP_services>(the_dop_services);
      // In a local update with an attached datum on a path, the rail is held constant and the
      // plane is given by its fraction along the path, for instance 0.25 for 25 percent. In the
      // other cases the plane read from the placement face is set directly.
      if (local && dop) {
        e->set_constant_rail_mode(true);
        e->set_plane_evaluator_parameter(LocationFraction(dop));
      } else {
        e->set_plane(&plane);
      }
    }
    const bool found = e && e->compute_one_intersection(&at, &t, &index);
    // A search that could not run is a failure, not a rail that misses the plane.
    if (!found && e && e->get_diagnostic() == PGS::RAIL_PLANE_NO_ENGINE) return DiagnosticToError(PGS::RAIL_PLANE_NO_ENGINE);
    // A rail that misses the plane is a warning, not an error: the update returns 0, the point
    // keeps its last coordinates and axes, and it is marked out of date. The mark is cleared at
    // the end of a later update that finds a crossing.
    if (!found) {
      UPDATE_log_update_warning(record, AI_WARN_no_crossing);
      if (!RM_ask_out_of_date_state(point)) RM_set_out_of_date_state(point, true);
      return 0;
    }
    const double xyz[3] = {at.x, at.y, at.z};
    POINT_set_coordinates(point, xyz);
    bool left = false, right = false;
    if (e->compute_all_ribbons(&left, &right)) {
      if (version < 6000)
        PlaceAxesLegacy(p, e, &at, left, right);
      else
        PlaceAxes(p, e, &at, left, right);
    }
    // Stores the state of the crossing just used; ask_evaluator passes a services object's stored
    // state to the evaluator it builds for an update.
    p->set_point_state(e->get_current_point_on_rail_state(0, false));
    if (RM_ask_out_of_date_state(point)) RM_set_out_of_date_state(point, false);
    return 0;
  });
}

void AI_services::refresh_point_state_transients() {
  // The evaluator goes before the early return below, so it is dropped even when there is no state
  // or no usable section.
  if (IsEvaluator(rail_evaluator)) OM_delete_referenced_object(this, rail_evaluatorAttId);
  auto* state = as_kind<PDATUM_point_state>(point_state);
  SC_section* section = ask_rail();
  if (!state || !section || SC_section_ask_num_loops(section) == 0) return;
  int curves = 0;
  PoolArray<tag_t> tags;
  PoolArray<logical> reversed;
  SC_section_ask_output_curves(section, &curves, tags.out(), reversed.out());
  int n = 0;
  PoolArray<SC_loop*> loops;
  SC_section_ask_loops(section, &n, loops.out());
  const bool closed = n > 0 && loops[0]->IsClosed();
  // The coordinates stay at the origin if there is no feature record or it has no point
  // parameters.
  double xyz[3] = {0, 0, 0};
  if (FEATURE_RECORD* record = AskFeatureRecord())
    if (AI_point_parms* p = onpath::ai_parms(record)) ES_ask_coordinates_of_point(p->point_on_rail, xyz);
  Math::Point3 at{xyz[0], xyz[1], xyz[2]};
  state->set_transient_attributes(curves, closed, &at);
}

// The order of the tests matters: the pointer must be non-null and valid before its class is
// asked.
bool AI_services::IsEvaluator(const OM::Object* object) {
  return object && OM_valid_pointer(object) && datum_class::is_kind_of(object, PDATUM_rail_plane_intersect::ThisClassId);
}

// Fills the preview with one data entry for each crossing. It requires a rail with exactly one
// loop, and returns 0 without entries if no evaluator can be built yet, for example while the
// placement face is not set.
int AI_services::ui_create() {
  SC_section* section = ask_rail();
  if (!section || SC_section_is_empty(section)) return AI_ERR_no_rail;
  if (SC_section_ask_num_loops(section) != 1) return AI_ERR_rail_loops;
  PDATUM_rail_plane_intersect* e = ask_evaluator();
  if (!e) return 0;
  const int n = e->compute_all_intersections();
  if (n == 0) return DiagnosticToError(e->get_diagnostic());
  bool left = false, right = false;
  const bool ribbons = e->compute_all_ribbons(&left, &right);
  for (int i = 0; i < n; ++i) {
    Math::Point3 at;
    double t = 0.0;
    e->get_intersection_point_at_index(i, &at, &t);
    // A side without ribbon axes keeps the X direction for its tangent and normal, so each entry
    // holds four defined vectors.
    Math::Vector3 t1{1, 0, 0}, n1{1, 0, 0}, t2{1, 0, 0}, n2{1, 0, 0};
    if (ribbons && left) e->evaluate_tan_nor_axis_on_rail(true, i, &t1, &n1);
    if (ribbons && right) e->evaluate_tan_nor_axis_on_rail(false, i, &t2, &n2);
    add_ai_data(&at, &t1, &n1, &t2, &n2, t);
  }
  return 0;
}

SC_section* AI_services::ask_rail() { return as_kind<SC_section>(rail); }

// The preview data, the evaluator and the preview point all derive from the old rail, so they are
// discarded once the new one is stored.
void AI_services::set_rail(SC_section* section) {
  OM_set_pointer(this, railAttId, section);
  clean_up_preview();
}

// The evaluator is tied to the plane of the old face. It is deleted here and ask_evaluator builds
// the next one on demand; setting the same face again keeps it.
void AI_services::set_placement_face(tag_t face) {
  if (face == placement_face) return;
  OM_set_tag(this, placement_faceAttId, face);
  if (IsEvaluator(rail_evaluator)) OM_delete_referenced_object(this, rail_evaluatorAttId);
}

tag_t AI_services::ask_placement_face() { return placement_face; }

// Returns the evaluator already held, or builds one and keeps it for later calls. The result is
// null without a rail or placement face, or when no plane can be found, so callers test it.
PDATUM_rail_plane_intersect* AI_services::ask_evaluator() {
  if (IsEvaluator(rail_evaluator)) return static_cast<PDATUM_rail_plane_intersect*>(rail_evaluator);
  SC_section* section = ask_rail();
  if (!section || !placement_face) return nullptr;
  PLN3_s plane;
  if (PDATUM_ask_plane_data_from_placement_face(placement_face, &plane) != 0) {
    // When the face gives no plane, the sketch that holds the preview point supplies it: the
    // sketch origin becomes the plane origin, and the image of axis 2, the third one counting from
    // 0, becomes the normal.
    const tag_t sketch = pt_on_rail ? SKET_ask_parent_sketch(pt_on_rail) : NULL_TAG;
    double m[16];
    if (!sketch || SKET_ask_sketch_matrix(sketch, m) != 0) return nullptr;
    const auto placement = Math::Placement::of(m);
    placement.translation(plane.origin);
    placement.axis_image(2, plane.normal);
  }
  // A stored point state selects the evaluator for updates, which is given that state; without
  // one, the evaluator for a first creation is used.
  auto* state = as_kind<PDATUM_point_state>(point_state);
  PDATUM_rail_plane_intersect* e = state
                                       ? PDATUM_rail_plane_intersectFactory::for_update_general(section, &plane, state)
                                       : PDATUM_rail_plane_intersectFactory::for_initial_creation_general(section, &plane);
  OM_set_pointer(this, rail_evaluatorAttId, e);
  return e;
}

void AI_services::set_evaluator(PDATUM_rail_plane_intersect* evaluator) {
  // Setting the evaluator already held must do nothing, because the code below would delete it
  // before storing it again.
  if (evaluator == ask_evaluator()) return;
  if (IsEvaluator(rail_evaluator)) OM_delete_referenced_object(this, rail_evaluatorAttId);
  OM_set_pointer(this, rail_evaluatorAttId, evaluator);
}

PDATUM_point_state* AI_services::ask_point_state() { return as_kind<PDATUM_point_state>(point_state); }

void AI_services::set_point_state(PDATUM_point_state* state) {
  // The same state must be left alone, since the next line would delete the very object about to
  // be stored.
  if (state == point_state) return;
  if (point_state) OM_delete_referenced_object(this, point_stateAttId);
  OM_set_pointer(this, point_stateAttId, state);
}

void AI_services::clean_up_preview() {
  // The entries are collected first and the array is emptied before they are deleted, so it does
  // not hold pointers to deleted objects in between.
  std::vector<OM::Object*> entries;
  for (int i = 0; i < OM_vask_array_length(this, ai_dataAttId); ++i)
    if (OM::Object* data = OM_ask_pointer_elem(this, ai_dataAttId, i)) entries.push_back(data);
  if (!entries.empty() || OM_vask_array_length(this, ai_dataAttId) > 0) OM_set_array_length(this, ai_dataAttId, 0);
  for (OM::Object* data : entries) OM_delete_object(data);
  if (IsEvaluator(rail_evaluator)) OM_delete_referenced_object(this, rail_evaluatorAttId);
  // The preview point is put to sleep and logged for deletion rather than deleted here. Clearing
  // the tag keeps a second call from logging it again.
  if (pt_on_rail) {
    gt316(pt_on_rail);
    RM_set_sleep_state(pt_on_rail, true);
    UPDATE_log_entity_to_delete(pt_on_rail);
    OM_set_tag(this, pt_on_railAttId, NULL_TAG);
  }
}

void AI_services::set_pt_on_rail(tag_t point) { OM_set_tag(this, pt_on_railAttId, point); }
tag_t AI_services::ask_pt_on_rail() { return pt_on_rail; }

void AI_services::set_pt_index(int index, bool flag) {
  PDATUM_rail_plane_intersect* e = ask_evaluator();
  if (e) {
    const int n = e->compute_all_intersections();
    // With three crossings, the indices 0, 1 and 2 pass and 3 throws before anything is stored.
    // Without an evaluator there is no count to test against, and the index is stored as given.
    if (index < 0 || index >= n) OM::ThrowIndexOutOfRange(index, 0, n);
  }
  OM_set_int(this, pt_indexAttId, index);
  if (e) set_point_state(e->get_current_point_on_rail_state(index, flag));
}

int AI_services::ask_pt_index() {
  // The value -1 means that no crossing is chosen yet. The first call then searches for one and
  // stores its index; if none is found, -1 is returned and the next call searches again.
  if (pt_index != -1) return pt_index;
  PDATUM_rail_plane_intersect* e = ask_evaluator();
  Math::Point3 at;
  double t = 0.0;
  int index = -1;
  if (e && e->compute_one_intersection(&at, &t, &index)) OM_set_int(this, pt_indexAttId, index);
  return pt_index;
}

AI_point_data* AI_services::ask_nth_ai_point_data(int index) {
  const int n = OM_vask_array_length(this, ai_dataAttId);
  if (index < 0 || index >= n) OM::ThrowIndexOutOfRange(index, 0, n);
  return as_kind<AI_point_data>(OM_ask_pointer_elem(this, ai_dataAttId, index));
}

int AI_services::ask_ai_point_data(AI_point_data***) { return OM_vask_array_length(this, ai_dataAttId); }

// The array grows by one and the entry goes into the new last slot, so entries keep the order in
// which ui_create found the crossings.
void AI_services::add_ai_data(Math::Point3* point, Math::Vector3* tangent1, Math::Vector3* normal1,
                              Math::Vector3* tangent2, Math::Vector3* normal2, double t) {
  AI_point_data* data = AI_point_dataFactory::Create(point, tangent1, normal1, tangent2, normal2, t);
  const int n = OM_vask_array_length(this, ai_dataAttId);
  OM_set_array_length(this, ai_dataAttId, n + 1);
  OM_set_pointer_elem(this, ai_dataAttId, n, data);
}

void AI_services::ask_motion_matrix(double matrix[16]) {
  for (int i = 0; i < 16; ++i) matrix[i] = motion_matrix[i];
}

// An identity matrix leaves everything as it is. Otherwise the point of the feature is moved, or
// the preview point while there are no point parameters, and then the feature's axes follow.
int AI_services::apply_motion() {
  double m[16];
  ask_motion_matrix(m);
  if (MTX4_is_identity(m)) return 0;
  AI_point_parms* p = onpath::ai_parms(AskFeatureRecord());
  const tag_t point = p ? p->point_on_rail : pt_on_rail;
  // The point call takes the motion as a block of twelve numbers, while the axes below take the
  // full matrix of sixteen.
  double block[12];
  Math::Placement::of(m).store_block(block);
  if (point) em202(1, &point, block);
  if (p) {
    tag_t axes[4] = {0, 0, 0, 0};
    const int n = p->ask_tangent_normal_axes(axes);
    for (int i = 0; i < n; ++i) DAXIS_transform(axes[i], m);
  }
  return 0;
}

// Passing null detaches the datum. If the datum's evaluator has planes in its cache, they go to
// the crossing evaluator together with the current fraction; without planes, no crossing evaluator
// is built here.
void AI_services::attach_dop(DOP_services* dop) {
  OM_set_pointer(this, the_dop_servicesAttId, dop);
  PDATUM_csys_evaluator* csys = dop ? dop->ask_evaluator() : nullptr;
  void* planes = nullptr;
  if (csys) csys->get_cache(&planes, nullptr);
  PDATUM_rail_plane_intersect* e = planes ? ask_evaluator() : nullptr;
  if (e) e->set_plane_evaluator(planes, LocationFraction(dop));
}

}  // namespace Vorn
