// The global shaping builder: its settings in a working record of its own,
// the region made from a boundary section, the default centre and direction
// derived from that boundary, and the commit that creates or edits the
// feature.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "docshape/dirr_conic.h"
#include "docshape/section.h"
#include "docshape/sweep_curves.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "sheets/midsurface/die_module.h"
#include "sheets/shaping/overcrown.h"
#include "sheets/shaping/overcrown_internal.h"
#include "shapes/dirr.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "visual/display.h"
#include "vorn/LAW_SURF_PARMS.h"
#include "vorn/OVERCROWN_BLDR.h"

namespace overcrown_bldr {
namespace {

using L = Vorn::LAW_SURF_PARMS;

constexpr int kArc = 5, kConic = 6, kEllipse = 2, kPoint = 2, kLine = 3;

tag_t* CopyTags(int n, const tag_t* items) {
  if (n <= 0 || !items) return nullptr;
  auto* out = static_cast<tag_t*>(SM_alloc(static_cast<size_t>(n) * sizeof(tag_t)));
  std::memcpy(out, items, static_cast<size_t>(n) * sizeof(tag_t));
  return out;
}

// The section's output curves in section order.
std::vector<tag_t> SectionCurves(tag_t section) {
  auto* s = Vorn::OM::TagAs<Vorn::SC_section>(section);
  if (!s) return {};
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  Vorn::PoolArray<logical> reversed;
  if (SC_section_ask_output_curves(s, &n, curves.out(), reversed.out()) != 0 || n <= 0) return {};
  return std::vector<tag_t>(curves.get(), curves.get() + n);
}

bool IsConic(tag_t curve) {
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(curve, &type, &subtype) != 0) return false;
  return type == kArc || (type == kConic && subtype == kEllipse);
}

// Each builder's own working record, by builder; freed when the builder goes.
std::unordered_map<const void*, std::unique_ptr<OVERCROWN_s>>& Records() {
  static std::unordered_map<const void*, std::unique_ptr<OVERCROWN_s>> records;
  return records;
}

int TypeOf(tag_t entity) { return RM_ask_entity_type(entity); }

void Regenerate(tag_t object) {
  if (!object) return;
  SO_set_visibility_option(object, 1);
  DSS_REGEN_regen_object(object);
}

// The die module's boundary analysis: true with the point and the normal
// for statuses 1 and 2.
bool AnalyseBoundary(const std::vector<tag_t>& curves, double tolerance, double point[3], double normal[3]) {
  Vorn::Part::DieModuleRoot* die = Vorn::Sheets::RequireDieModule();
  const int status = die->AskRegionCentre(static_cast<int>(curves.size()), curves.data(), tolerance, point, normal);
  return status == 1 || status == 2;
}

}  // namespace
}  // namespace overcrown_bldr

extern "C" int Overcrown_build_cm_profile_from_section_builder(tag_t section, bool forward, bool, double* tolerances,
                                                               bool reuse, int profile_type,
                                                               Vorn::CM_profile** profile) {
  using namespace overcrown_bldr;
  using Vorn::CM_profile;
  if (!section) return 0;
  std::vector<tag_t> curves = SectionCurves(section);
  if (curves.empty()) return OVERCROWN_ERR_no_region;
  int sense = 1;
  if (!forward) {
    std::reverse(curves.begin(), curves.end());
    sense = -1;
  }
  CM_profile* p = nullptr;
  if (reuse) {
    p = *profile;
    if (!p) return CMP_ERR_no_profile;
    OM__log(p);
    for (Vorn::OM::AttributeId a :
         {CM_profile::grefAttId, CM_profile::gref_flowAttId, CM_profile::align_indexAttId, CM_profile::align_parmsAttId,
          CM_profile::collectorsAttId})
      OM_set_array_length(p, a, 0);
    OM_set_int(p, CM_profile::flagsAttId, 0);
  } else {
    p = static_cast<CM_profile*>(CM_create_object(Vorn::CM_profileClassId));
  }
  const int n = static_cast<int>(curves.size());
  OM_set_array_length(p, CM_profile::collectorsAttId, 1);
  OM_set_tag_elem(p, CM_profile::collectorsAttId, 0, section);
  OM_set_array_length(p, CM_profile::grefAttId, n);
  for (int i = 0; i < n; ++i) OM_set_tag_elem(p, CM_profile::grefAttId, i, curves[i]);
  if (n == 1 && TypeOf(curves[0]) == kPoint) {
    OM_set_array_length(p, CM_profile::align_parmsAttId, 1);
    OM_set_real_elem(p, CM_profile::align_parmsAttId, 0, 1.0);
    OM_set_array_length(p, CM_profile::align_indexAttId, 1);
    OM_set_int_elem(p, CM_profile::align_indexAttId, 0, 1);
    OM_set_array_length(p, CM_profile::gref_flowAttId, 1);
    OM_set_int_elem(p, CM_profile::gref_flowAttId, 0, 1);
    OM_set_int(p, CM_profile::flagsAttId, 114);
  } else {
    const double tol = tolerances ? tolerances[0] : srfc1[0];
    int flags = 4;
    if (sense == -1) flags |= 2;
    if (CMP_ask_curves_coplanar_tol(n, curves.data(), tol)) flags |= 8;
    if (CMP_ask_curves_continuity(n, curves.data(), tol)) flags |= 16;
    if (profile_type == 1 || profile_type == 6 || profile_type == 21) flags |= 64;
    bool simple = true;
    for (tag_t c : curves) simple = simple && (TypeOf(c) == kLine || TypeOf(c) == kArc);
    if (simple) flags |= 256;
    const int dimension = SWEEP_ask_curves_dimension(n, curves.data(), tol);
    if (dimension == 1) flags |= 2048;
    if (dimension == 3) flags |= 4096;
    OM__log(p);
    OM_set_int(p, CM_profile::flagsAttId, flags);
    // Each curve's flow: 1 where it runs against the chain's sense.
    Vorn::PoolArray<int> flow;
    OM_set_array_length(p, CM_profile::gref_flowAttId, n);
    if (CMP_ask_guide_flow(n, curves.data(), false, (flags & 2) != 0, tol, flow.out()) == 0)
      for (int i = 0; i < n; ++i) OM_set_int_elem(p, CM_profile::gref_flowAttId, i, flow.get()[i] != 1 ? 1 : 0);
  }
  if (!reuse) *profile = p;
  return 0;
}

namespace Vorn {

OVERCROWN_s* OVERCROWN_BLDR::ask_record() {
  std::unique_ptr<OVERCROWN_s>& slot = overcrown_bldr::Records()[this];
  if (!slot) {
    slot = std::make_unique<OVERCROWN_s>();
    overcrown::ResetRecord(slot.get());
  }
  return slot.get();
}

void OVERCROWN_BLDR::implement_destroy() {
  auto found = overcrown_bldr::Records().find(this);
  if (found == overcrown_bldr::Records().end()) return;
  std::unique_ptr<OVERCROWN_s> r = std::move(found->second);
  overcrown_bldr::Records().erase(found);
  Vorn::LAW_SURF_PARMS* orphan = r->frec ? nullptr : r->law_surf.parms;
  overcrown::FreeRecord(r.get());
  // Parameters made for a feature that was never created belong to nobody.
  if (orphan && !OM_ask_owner(orphan)) OM_delete_object(orphan);
}

void OVERCROWN_BLDR::init_object(CM_part* part) {
  JAX_FEAT_BUILDER::init_object(part ? reinterpret_cast<PART_part*>(part) : CONTEXT_ask_work_part_p(), nullptr);
  ask_record();
}

char* OVERCROWN_BLDR::ask_journal_class_name() { return SM_string_copy("OvercrownBuilder"); }

int OVERCROWN_BLDR::edit_feature(FEATURE_RECORD* frec) {
  set_frec(frec);
  OM_set_int(this, builder_modeAttId, 1);
  OVERCROWN_read_frec(false, frec, ask_record());
  return 0;
}

int OVERCROWN_BLDR::init_feature() {
  set_frec(nullptr);
  OM_set_int(this, builder_modeAttId, 0);
  return 0;
}

void OVERCROWN_BLDR::init_data() {
  OVERCROWN_s* r = ask_record();
  SM_free(r->faces);
  LAW_SURF_free_data(&r->law_surf);
  if (r->law_surf.parms && !r->frec && !OM_ask_owner(r->law_surf.parms)) OM_delete_object(r->law_surf.parms);
  overcrown::ResetRecord(r);
  if (builder_mode != 1) r->law_surf.parms = static_cast<LAW_SURF_PARMS*>(CM_create_object(LAW_SURF_PARMSClassId));
}

int OVERCROWN_BLDR::commit_feature(FEATURE_RECORD** frec) {
  OVERCROWN_s* r = ask_record();
  if (frec) *frec = get_frec();
  // A raised failure ends here as its code, as the other steps answer.
  const int code = Vorn::Error::firewall("overcrown_bldr_definitions.cpp", __LINE__, [&]() -> int {
    if (builder_mode != 0) {
      r->frec = get_frec();
      int c = LAW_SURF_populate_parms(&r->law_surf);
      if (c == 0) c = OVERCROWN_populate_parms(2, r);
      if (c == 0 && r->frec) UPDATE_log_entity_to_update(r->frec->GetTag());
      return c;
    }
    const int c = LAW_SURF_populate_parms(&r->law_surf);
    return c != 0 ? c : OVERCROWN_create_frec(r);
  });
  LAW_SURF_free_data(&r->law_surf);
  return code;
}

void OVERCROWN_BLDR::set_target_faces(int count, const tag_t* items) {
  OVERCROWN_s* r = ask_record();
  SM_free(r->faces);
  r->num_faces = count > 0 ? count : 0;
  r->faces = overcrown_bldr::CopyTags(count, items);
  LAW_SURF_s& s = r->law_surf;
  if (s.n_aux_data != 0) SM_free(s.aux_data);
  s.n_aux_data = r->num_faces;
  s.aux_data = overcrown_bldr::CopyTags(count, items);
}

void OVERCROWN_BLDR::set_operator_operation_type(int type) {
  ask_record()->operation_type = type;
  ask_record()->law_surf.stretch = type;
}
void OVERCROWN_BLDR::set_operator_control_type(int type) {
  ask_record()->control_type = type;
  ask_record()->law_surf.type = type;
}
void OVERCROWN_BLDR::set_operator_output_type(int type) {
  ask_record()->output_type = type;
  ask_record()->law_surf.object_type = type;
}
void OVERCROWN_BLDR::set_operator_transition_type(int type) { ask_record()->law_surf.transition_type = type; }
void OVERCROWN_BLDR::set_control_surface(tag_t surface) { ask_record()->law_surf.control = surface; }
void OVERCROWN_BLDR::set_shape_control(double value) { ask_record()->law_surf.shape_control = value; }
void OVERCROWN_BLDR::set_base_surface(tag_t surface) { ask_record()->law_surf.base = surface; }

void OVERCROWN_BLDR::set_boundary_section(tag_t section) {
  LAW_SURF_s& s = ask_record()->law_surf;
  if (section == s.boundary_section) return;
  s.boundary_section = section;
  double tols[2] = {srfc1[0], srfc1[1]};
  CM_profile* made = nullptr;
  if (Overcrown_build_cm_profile_from_section_builder(section, true, true, tols, false, 1, &made) == 0 && made) {
    s.work_profile = made;
    CMP_RT_free(&s.section);
    s.section.count = 1;
    s.section.items = &s.section.storage;
    s.section.storage = CMP_RT_item_s{0, nullptr, 1, 0};
    CMP_RT_from_om(&s.section, false, &s.work_profile, ask_record()->frec);
    OM_delete_object(made);
  }
  s.work_profile = nullptr;
}

void OVERCROWN_BLDR::set_point_in_forming_region(tag_t point) {
  LAW_SURF_s& s = ask_record()->law_surf;
  s.reference_point = point;
  if (s.parms) OM::SetReferencedObject(s.parms, LAW_SURF_PARMS::reference_pointAttId, point);
}

void OVERCROWN_BLDR::set_center_point() {
  using namespace overcrown_bldr;
  LAW_SURF_s& s = ask_record()->law_surf;
  if (s.reference_point) return;
  const std::vector<tag_t> curves = SectionCurves(s.boundary_section);
  tag_t point = 0;
  if (curves.size() == 1 && IsConic(curves[0])) {
    point = POINT_create_center_of_conic(0, 1, curves[0]);
    Regenerate(point);
  }
  if (!curves.empty()) {
    double at[3], normal[3];
    if (AnalyseBoundary(curves, s.distance_tol, at, normal)) {
      const tag_t scalars[3] = {SCALAR_create_double(0, 1, at[0], 0), SCALAR_create_double(0, 1, at[1], 0),
                                SCALAR_create_double(0, 1, at[2], 0)};
      point = POINT_create_three_scalars(0, 1, scalars);
      Regenerate(point);
    }
  }
  if (!point) return;
  s.reference_point = point;
  if (s.parms) OM::SetReferencedObject(s.parms, LAW_SURF_PARMS::reference_pointAttId, point);
}

void OVERCROWN_BLDR::set_default_direction() {
  using namespace overcrown_bldr;
  LAW_SURF_s& s = ask_record()->law_surf;
  if (s.deformation_direction || s.reference_point) return;
  const std::vector<tag_t> curves = SectionCurves(s.boundary_section);
  tag_t direction = 0;
  if (curves.size() == 1 && IsConic(curves[0])) direction = DIRR_create_axis_of_conic(0, 1, curves[0], false);
  if (!curves.empty()) {
    double at[3], normal[3];
    if (AnalyseBoundary(curves, s.distance_tol, at, normal)) direction = DIRR_create_doubles(0, 0, at, normal);
  }
  if (!direction) return;
  s.deformation_direction = direction;
  if (s.parms) OM::SetReferencedObject(s.parms, LAW_SURF_PARMS::deformation_directionAttId, direction);
}

void OVERCROWN_BLDR::set_direction(tag_t direction) { ask_record()->law_surf.deformation_direction = direction; }
void OVERCROWN_BLDR::set_stretch_direction(tag_t direction) { ask_record()->law_surf.stretch_direction = direction; }

int OVERCROWN_BLDR::set_height(const char* height) {
  const char* text = height ? height : "";
  if (std::strlen(text) > OVERCROWN_max_height) return OVERCROWN_ERR_height_too_long;
  ask_record()->law_surf.height = text;
  return 0;
}

void OVERCROWN_BLDR::set_reverse_normal(int reverse) { ask_record()->law_surf.reverse_normal = reverse; }
void OVERCROWN_BLDR::get_feature_record(FEATURE_RECORD** frec) { *frec = ask_record()->frec; }
void OVERCROWN_BLDR::get_operator_operation_type(int* type) { *type = ask_record()->operation_type; }
void OVERCROWN_BLDR::get_operator_control_type(int* type) { *type = ask_record()->control_type; }
void OVERCROWN_BLDR::get_operator_output_type(int* type) { *type = ask_record()->output_type; }
void OVERCROWN_BLDR::get_direction(tag_t* direction) { *direction = ask_record()->law_surf.deformation_direction; }

void OVERCROWN_BLDR::get_height(char** height) {
  *height = static_cast<char*>(SM_alloc(OVERCROWN_max_height + 1));
  const std::string& h = ask_record()->law_surf.height;
  const size_t n = std::min(h.size(), static_cast<size_t>(OVERCROWN_max_height));
  std::memcpy(*height, h.data(), n);
  (*height)[n] = '\0';
}

void OVERCROWN_BLDR::get_operator_transition_type(int* type) { *type = ask_record()->law_surf.transition_type; }
void OVERCROWN_BLDR::get_shape_control(double* value) { *value = ask_record()->law_surf.shape_control; }
void OVERCROWN_BLDR::get_stretch_direction(tag_t* direction) { *direction = ask_record()->law_surf.stretch_direction; }
void OVERCROWN_BLDR::get_reverse_normal(int* reverse) { *reverse = ask_record()->law_surf.reverse_normal; }
void OVERCROWN_BLDR::get_boundary_section(tag_t* section) { *section = ask_record()->law_surf.boundary_section; }

void OVERCROWN_BLDR::get_point_in_forming_region(tag_t* point) {
  if (LAW_SURF_PARMS* p = ask_record()->law_surf.parms) *point = p->reference_point;
}

void OVERCROWN_BLDR::get_control_surface(tag_t* surface) { *surface = ask_record()->law_surf.control; }
void OVERCROWN_BLDR::get_base_surface(tag_t* surface) { *surface = ask_record()->law_surf.base; }

void OVERCROWN_BLDR::get_target_faces(int* count, tag_t** items) {
  OVERCROWN_s* r = ask_record();
  *count = r->num_faces;
  *items = overcrown_bldr::CopyTags(r->num_faces, r->faces);
}

void OVERCROWN_BLDR::set_law_data(OVERCROWN_s* source) {
  MODL_law_t_data* law = source ? LAW_SURF_transient_law(source->law_surf.parms) : nullptr;
  if (!law) return;
  LAW_SURF_s& s = ask_record()->law_surf;
  LAW_SURF_free_law(&s.law);
  s.law = law;
}

void OVERCROWN_BLDR::set_distance_tolerance(double tolerance) { ask_record()->law_surf.distance_tol = tolerance; }
void OVERCROWN_BLDR::set_angular_tolerance(double tolerance) { ask_record()->law_surf.angle_tol = tolerance; }
void OVERCROWN_BLDR::get_distance_tolerance(double* tolerance) { *tolerance = ask_record()->law_surf.distance_tol; }
void OVERCROWN_BLDR::get_angular_tolerance(double* tolerance) { *tolerance = ask_record()->law_surf.angle_tol; }

}  // namespace Vorn
