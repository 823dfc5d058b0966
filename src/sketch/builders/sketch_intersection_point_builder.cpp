// The sketch intersection point builder: inside the active sketch, the
// point where a rail crosses the sketch plane, its solutions cycled, made
// or edited as an intersection point feature and fixed in the sketch.

#include <cstring>

#include "datums/datum_intersection_point.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "scribe/sketch_object_interfaces.h"
#include "visual/display.h"
#include "sketch/builders/sketch_builder_internal.h"
#include "vorn/AI_point_data.h"
#include "vorn/AI_point_parms.h"
#include "vorn/AI_services.h"
#include "vorn/PDATUM_point_state.h"
#include "vorn/SketchJA/IntersectionPointBuilder.h"

namespace Vorn {
namespace SketchJA {

namespace {

enum PointCode {
  kNoIntersection = 674066,  // the rail misses the plane
  kNoRail = 674070,
};

// A solution without data gives a value-initialised point, not an error.
Math::Point3 Location(AI_services* services, int index) {
  AI_point_data* data = services->ask_nth_ai_point_data(index);
  return data ? data->ask_pt_loc() : Math::Point3{};
}

// A null service counts as having no solutions, which lets Cycle leave before it uses the pointer.
int SolutionCount(AI_services* services) { return services ? services->ask_ai_point_data(nullptr) : 0; }

}  // namespace

// With a null record the service gets the active sketch's placement face and a new rail section.
// The first solve comes last, once the service is stored and the sketch listener is suspended.
void IntersectionPointBuilder::InitCreate(CM_part* part, FEATURE_RECORD* record) {
  PART_part* owner = reinterpret_cast<PART_part*>(part);
  if (!owner) owner = PART_ask_cm_part_of_part_p(CONTEXT_ask_work_part_p());
  init_object(owner, record);
  AI_services* services = AI_servicesFactory::Create(record, nullptr);
  if (!record) {
    FEATURE_RECORD* sketchFeature = MODL_ask_feature_of_rm_entity(SKET_ask_active_sketch());
    services->set_placement_face(RPO_ask_link_face_of_frec(sketchFeature, 0));
    const double d = TOLER_ask_distance_tol();
    services->set_rail(SC_sectionFactory::object(CONTEXT_ask_work_part(), 0.95 * d, d, TOLER_ask_angular_tol()));
  }
  OM::SetReferencedObject(this, m_uiServiceAttId, services);
  Sketch::FeatureListener* listener = Sketch::FeatureListener::GetListener();
  const bool active = listener->IsActive();
  // Remembers whether the listener was running, so that implement_destroy resumes it only if it
  // was suspended here.
  OM_set_logical(this, m_deactivateSketchFlagAttId, active);
  if (active) listener->Suspend();
  int status = 0;
  // An error raised by the first solve is kept as the status and does not escape initialisation.
  // commit_feature later refuses a nonzero status.
  const int raised = Error::firewall(__FILE__, __LINE__, [&] { status = services->ui_create(); });
  OM_set_int(this, m_statusAttId, raised != 0 ? raised : status);
}

// Clearing the flag keeps a second call from resuming the listener again. The reference to the
// service is cleared before the service is deleted, so the builder is not left pointing at a
// deleted object.
void IntersectionPointBuilder::implement_destroy() {
  if (m_deactivateSketchFlag) {
    Sketch::FeatureListener::GetListener()->Resume();
    OM_set_logical(this, m_deactivateSketchFlagAttId, false);
  }
  if (AI_services* services = GetAIService()) {
    OM::SetReferencedObject(this, m_uiServiceAttId, static_cast<OM::Object*>(nullptr));
    OM_delete_object(services);
  }
}

char* IntersectionPointBuilder::ask_journal_class_name() { return sketch_builder::name_copy("SketchIntersectionPointBuilder"); }

AI_services* IntersectionPointBuilder::GetAIService() { return OM::AskPointerAs<AI_services>(this, m_uiServiceAttId); }
SC_section* IntersectionPointBuilder::GetRail() { return GetAIService() ? GetAIService()->ask_rail() : nullptr; }
int IntersectionPointBuilder::GetStatus() const { return m_status; }

// Clears the old preview, then solves again. If that fails or finds nothing, the method stops once
// the status is stored; otherwise a new point at the first solution becomes the point on the rail,
// with index 0.
void IntersectionPointBuilder::UpdateData() {
  AI_services* services = GetAIService();
  if (!services) return;
  services->clean_up_preview();
  const int status = services->ui_create();
  OM_set_int(this, m_statusAttId, status);
  if (status != 0 || SolutionCount(services) == 0) return;
  const Math::Point3 at = Location(services, 0);
  const double xyz[3] = {at.x, at.y, at.z};
  tag_t point = NULL_TAG;
  ES_create_point(xyz, &point);
  services->set_pt_index(0, false);
  services->set_pt_on_rail(point);
}

int IntersectionPointBuilder::Cycle() {
  AI_services* services = GetAIService();
  const int n = SolutionCount(services);
  if (n == 0) return 0;
  int index = services->ask_pt_index();
  tag_t point = services->ask_pt_on_rail();
  // With no point on the service, the edited feature's own point is used. A negative index means
  // no solution has been chosen yet, so the one nearest that point is taken as current and the
  // step below moves on from it. Squared distances are enough for comparing, and a tie goes to the
  // later solution.
  if (!point) {
    auto* parms = get_frec() ? OM::ObjectAs<AI_point_parms>(FREC_ask_parms(get_frec())) : nullptr;
    point = parms ? parms->ask_point_on_rail() : NULL_TAG;
    if (index < 0 && point) {
      double xyz[3];
      ES_ask_coordinates_of_point(point, xyz);
      double best = -1.0;
      for (int i = 0; i < n; ++i) {
        const Math::Point3 p = Location(services, i);
        const double q[3] = {p.x, p.y, p.z};
        const double d = Math::distance2(q, xyz);
        if (best < 0 || d <= best) best = d, index = i;
      }
    }
  }
  ++index;
  bool wrapped = false;
  // With three solutions, index 2 steps to 3, which returns to 0 and is recorded as wrapped; index
  // 0 steps to 1 and is not.
  if (index >= n) index = 0, wrapped = true;
  const Math::Point3 at = Location(services, index);
  const double xyz[3] = {at.x, at.y, at.z};
  // The existing point is moved, not replaced, so its tag stays the same for whatever refers to
  // it.
  if (point) {
    POINT_set_coordinates(point, xyz);
    DSS_REGEN_regen_object(point);
  }
  services->set_pt_index(index, wrapped);
  return 0;
}

int IntersectionPointBuilder::validate_nothrow() {
  AI_services* services = GetAIService();
  SC_section* rail = services ? services->ask_rail() : nullptr;
  if (!rail) return kNoRail;
  int n = 0;
  tag_t* inputs = nullptr;
  SC_section_ask_inputs(rail, &n, &inputs);
  // Only the count is needed, so the array is freed before the decision. A rail without inputs
  // gets the same code as no rail.
  SM_free(inputs);
  return n == 0 ? kNoRail : 0;
}

int IntersectionPointBuilder::commit_feature(FEATURE_RECORD** out) {
  *out = nullptr;
  AI_services* services = GetAIService();
  SC_section* rail = services->ask_rail();
  const tag_t face = services->ask_placement_face();
  // The status comes from the last solve, in InitCreate or UpdateData; nothing is solved again
  // before this check.
  if (m_status != 0) ERROR_raise(__FILE__, __LINE__, m_status, "Invalid inputs");
  if (SolutionCount(services) == 0) ERROR_raise(__FILE__, __LINE__, kNoIntersection, "No intersection found");
  PDATUM_point_state* state = services->ask_point_state();
  const tag_t sketch = SKET_ask_active_sketch();
  FEATURE_RECORD* feature = nullptr;
  int code = 0;
  tag_t point = NULL_TAG;
  if (get_frec()) {
    feature = get_frec();
    // The edit is given a deep copy, which keeps the feature's state separate from the one the
    // service goes on using.
    auto* copy = state ? static_cast<PDATUM_point_state*>(OM_deep_copy_object(state, nullptr)) : nullptr;
    code = AI_point_edit_feature(rail, face, copy, feature);
    int body = 0;
    services->create_body(2, &body);
    if (auto* parms = OM::ObjectAs<AI_point_parms>(FREC_ask_parms(feature))) {
      point = parms->ask_point_on_rail();
      DSS_REGEN_regen_object(point);
    }
    // Editing a suppressed feature brings it back, but not while an update is already running.
    if (!UPDATE_is_update_in_progress() && SUP_ask_suppress_frec(feature)) SUP_set_suppress_frec(feature, 0);
  } else {
    code = AI_point_create_frec(rail, face, state, &feature);
    if (code == 0 && feature) {
      if (auto* parms = OM::ObjectAs<AI_point_parms>(FREC_ask_parms(feature))) point = parms->ask_point_on_rail();
      // Adding and fixing belongs to creation alone; the edit path keeps the feature's point and
      // does not add it again.
      if (point && sketch) SKET_add_and_fully_fix_geom(sketch, point, true);
    }
  }
  if (point) SKUTIL_refresh_partnav_for_sketch(sketch, 1, point);
  logical stateFlag = false;
  static_cast<JAM::Session_Interface*>(JAM::ClassInitializer::GetUnjournalledInterface("Session"))
      ->GetSketchStateFlag(&stateFlag);
  // With the flag set, the sketch is just marked as changed. Otherwise it is logged for update
  // first and then updated at once.
  if (stateFlag) {
    SKSTATE_set_sketch_changed();
  } else if (sketch) {
    UPDATE_log_entity_to_update(sketch);
    SKUTIL_update_sketch(sketch, 0);
  }
  *out = feature;
  return code;
}

}  // namespace SketchJA
}  // namespace Vorn
