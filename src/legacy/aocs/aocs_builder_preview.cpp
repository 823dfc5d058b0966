// The older offset-curve-on-face builder: deleting offsets, handle points,
// previews as temporary display, destruction, registration and the factory.

#include <cstddef>
#include <new>
#include <vector>

#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/uicomp_list.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "foundry/registration_kit.h"
#include "foundry/services.h"
#include "legacy/aocs/aocs_builder.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vxengine/vx.h"

namespace Vorn {

namespace aocs_builder_preview {

// Draws computed offset curves as labelled temporary display, answers handle points for them, and
// registers, creates and destroys the builder that owns them. The preview calls erase old labels,
// run OCF_create_offcrv_on_surface on the whole of appl_data, and then draw the results whose
// state is 0. The previews list in the builder's side data ties each drawn offset to its label,
// and a label of 0 there means nothing is drawn for it. A handle point comes from computed
// geometry or, failing that, from a step along the stored reference vector. A static object
// registers the class at load, and the factory later creates builders by that class id.
const DSS_TEMP_view_spec_t kViewSpec{0, -3};

// The null test must come first, since the emptiness test is given the pointer.
bool usable(SC_section* section) { return section != nullptr && !SC_section_is_empty(section); }

void show_curve(int curve, int colour) { DSS_TEMP_display_kernvex(&kViewSpec, curve, colour, 1, 0); }

// Shows the offset's curves under a new label; B-curves directly, others as
// a B-curve copy over their interval.
int show_offset(OCF_result_curves_s* offset) {
  int colour = 0, font = 0, width = 0;
  ES_ask_creation_display_data(CONTEXT_ask_work_part(), 9, -1, 0, &colour, &font, &width);
  // The label is returned even when each curve below is skipped, so a nonzero label does not prove
  // that something is visible.
  const int label = DSS_TEMP_new_label();
  // Protection is on only while the curves are drawn. The loop leaves a curve with continue and
  // never returns, so the matching call with false is always reached.
  DSS_TEMP_set_protect_status(true);
  for (int curve : offset->curves) {
    if (curve == 0) continue;
    int kind = 0;
    // A failed class query takes the same path as a curve of another class: the code tries to make
    // a B-curve copy of it.
    if (VX_ENTITY_ask_class(curve, &kind) == 0 && kind == VX_CLASS_bcurve) {
      show_curve(curve, colour);
      continue;
    }
    VX_INTERVAL_s interval{0, 0};
    if (VX_CURVE_ask_interval(curve, &interval) != 0) continue;
    int copy = 0;
    logical exact = false;
    // The fit tolerance is the product of two global scale values, not a fixed length. A curve
    // that cannot be converted is left out of the preview, and the others are still drawn.
    if (VX_CURVE_make_bcurve(curve, interval, false, false, srfc1[0] * pxsfac[0], &copy, &exact) == 0 &&
        copy != 0) {
      show_curve(copy, colour);
      // The copy exists only to be drawn, so it is deleted here; otherwise each preview would
      // leave one more curve behind.
      VX_ENTITY_delete(1, &copy);
    }
  }
  DSS_TEMP_set_protect_status(false);
  DSS_TEMP_end_label();
  return label;
}

}  // namespace aocs_builder_preview

namespace abp = aocs_builder_preview;

namespace aocs_builder_preview {

// Deletes the drawn label but keeps the list entry with label 0, so a second erase does nothing
// and show can fill the entry again. Entries are matched by the address of the offset.
void erase(AOCS_builder* builder, OCF_result_curves_s* offset) {
  for (AOCS_builder::Preview& p : builder->side().previews)
    if (p.offset == offset && p.label != 0) {
      DSS_TEMP_delete_by_label(&kViewSpec, p.label, true);
      p.label = 0;
    }
}

// Keeps one entry per offset. If an offset is first drawn under label 7, {offset, 7} is added; the
// next show deletes 7, draws again under, say, 8 and writes 8 into the same entry. Without the
// erase, label 7 would be overwritten and its curves could no longer be deleted.
void show(AOCS_builder* builder, OCF_result_curves_s* offset) {
  erase(builder, offset);
  const int label = show_offset(offset);
  for (AOCS_builder::Preview& p : builder->side().previews)
    if (p.offset == offset) {
      p.label = label;
      return;
    }
  builder->side().previews.push_back(AOCS_builder::Preview{offset, label});
}

}  // namespace aocs_builder_preview

// Marks the offset as deleted with state 2 instead of removing it from the set's results, so loops
// over the results must go by state. An item without a data set or offset is ignored.
void AOCS_builder::delete_offset(UICOMPJA_sdlist_section_item* item) {
  OCF_data_set_s* set = nullptr;
  OCF_result_curves_s* offset = nullptr;
  GetDataSetAndResultCurveForItem(item, &set, &offset);
  if (set == nullptr || offset == nullptr) return;
  offset->state = 2;
  offset->expression = nullptr;
  // The section stays while another offset of it is computed or waits.
  bool others = false;
  // With two offsets in states 0 and 1, deleting the first keeps the section because the second
  // still counts. Deleting the second then finds only state 2, so the set loses its section and
  // gets state 2 as well.
  for (OCF_result_curves_s* r : set->results)
    if (r && r != offset && (r->state == 0 || r->state == 1)) others = true;
  if (!others) {
    set->section = nullptr;
    set->state = 2;
  }
  abp::erase(this, offset);
}

// Gives the handle's point and the direction in which a positive distance grows. The mode, the
// offset's state and the result of the surface call decide whether computed geometry or the stored
// reference is used.
void AOCS_builder::compute_offset_pnt(UICOMPJA_sdlist_section_item* item, Math::Point3* point,
                                      Math::Vector3* vector) {
  if (item == nullptr || point == nullptr || vector == nullptr) return;
  OCF_data_set_s* set = nullptr;
  OCF_result_curves_s* offset = nullptr;
  GetDataSetAndResultCurveForItem(item, &set, &offset);
  if (set == nullptr || offset == nullptr) return;
  // This is a reference to the stored data, so the write to ref.vector further down lasts beyond
  // this call.
  Reference& ref = ReferenceOf(set);
  // The signed step along the reference vector: direction -1 with distance 5 gives -5, and
  // direction -1 with distance -5 gives 5.
  const double s = offset->direction * offset->distance;
  if (get_mode() == 1) {
    // Without a computed curve the point is stepped off in a straight line, and *vector keeps the
    // value the caller gave it.
    if (offset->state != 0) {
      Math::add_scaled(ref.point, s, ref.vector, Math::xyz(*point));
      return;
    }
    double nearest[3];
    // If no nearest point is found, *point keeps the caller's value and the direction below is
    // measured to that point.
    if (offset_ask_reference_point(offset, ref.point, nearest)) Math::copy(nearest, Math::xyz(*point));
    double v[3];
    Math::difference(Math::xyz(*point), ref.point, v);
    Math::unit(v, 1e-10, v);
    // With a negative distance the curve lies on the far side, so the measured direction is turned
    // round to point towards growing distance.
    if (offset->distance < 0) Math::scale(v, -1.0, v);
    Math::copy(v, Math::xyz(*vector));
    // The direction sign is taken out again, so that s times ref.vector still leads to the curve.
    // For direction -1 and distance 5 the curve lies at -5 along ref.vector; v then points against
    // ref.vector, and negating it restores the same side.
    Math::scale(v, offset->direction == -1 ? -1.0 : 1.0, ref.vector);
    return;
  }
  Math::Point3 base{ref.point[0], ref.point[1], ref.point[2]};
  const int code = OCF_create_offpnt_on_surface(appl_data, set, &base, s, point, vector);
  if (code == 0) {
    if (offset->distance < 0) Math::scale(Math::xyz(*vector), -1.0, Math::xyz(*vector));
    return;
  }
  // When the surface call fails, the point is a straight step from the reference point, and the
  // vector is turned by the direction sign alone, since it does not depend on the sign of the
  // distance.
  Math::add_scaled(ref.point, s, ref.vector, Math::xyz(*point));
  Math::scale(ref.vector, offset->direction == -1 ? -1.0 : 1.0, Math::xyz(*vector));
}

void AOCS_builder::preview_single_offset(UICOMPJA_sdlist_section_item* item) {
  if (item == nullptr || !abp::usable(item->GetSection())) return;
  OCF_data_set_s* set = nullptr;
  OCF_result_curves_s* offset = nullptr;
  GetDataSetAndResultCurveForItem(item, &set, &offset);
  if (offset == nullptr) return;
  // The old preview goes before the computation, so a failure leaves no outdated curves on
  // display, only the decoded message.
  abp::erase(this, offset);
  if (const int code = OCF_create_offcrv_on_surface(appl_data, false)) {
    mtStatusArea(ERROR_decode(code));
    return;
  }
  // The call above works on all of appl_data, so success does not mean that this offset has
  // curves; its own state decides.
  if (offset->state == 0) {
    mtStatusAreaImmediate(" ");
    abp::show(this, offset);
  }
}

void AOCS_builder::erase_preview_of_section(unsigned int tag) {
  if (tag == NULL_TAG) return;
  // The class check runs only at a raised checking level. The null test after the cast is what
  // guards the normal case.
  if (MACH__checking_level > 0) OM_check_tag_class(tag, SC_sectionClassId, "aocs_builder_definitions");
  auto* section = OM::TagAs<SC_section>(tag);
  if (section == nullptr) return;
  for (OCF_result_curves_s* r : FindOrAddDataSet(section)->results)
    if (r) abp::erase(this, r);
}

void AOCS_builder::preview_all_of_section(unsigned int tag) {
  if (tag == NULL_TAG) return;
  if (MACH__checking_level > 0) OM_check_tag_class(tag, SC_sectionClassId, "aocs_builder_definitions");
  auto* section = OM::TagAs<SC_section>(tag);
  if (!abp::usable(section)) return;
  OCF_data_set_s* set = FindOrAddDataSet(section);
  // All previews of the section are erased first, so an offset that no longer computes does not
  // keep its old curves.
  for (OCF_result_curves_s* r : set->results)
    if (r) abp::erase(this, r);
  if (const int code = OCF_create_offcrv_on_surface(appl_data, false)) {
    mtStatusArea(ERROR_decode(code));
    return;
  }
  for (OCF_result_curves_s* r : set->results)
    if (r && r->state == 0) {
      mtStatusAreaImmediate(" ");
      abp::show(this, r);
    }
}

void AOCS_builder::preview_all() {
  bool any = false;
  for (OCF_data_set_s* set : *appl_data->data_sets)
    if (set && abp::usable(set->section)) any = true;
  // With no usable section the call ends before delete_preview, so labels already drawn stay as
  // they are.
  if (!any) return;
  delete_preview();
  if (const int code = OCF_create_offcrv_on_surface(appl_data, false)) {
    mtStatusArea(ERROR_decode(code));
    return;
  }
  // Both states must be 0: a set closed by delete_offset has state 2 and is passed over whole.
  for (OCF_data_set_s* set : *appl_data->data_sets)
    if (set && set->state == 0)
      for (OCF_result_curves_s* r : set->results)
        if (r && r->state == 0) {
          mtStatusAreaImmediate(" ");
          abp::show(this, r);
        }
}

void AOCS_builder::delete_preview() {
  // Previews are recorded only in the side data, so without it there is nothing to erase.
  if (m_side == nullptr) return;
  for (Preview& p : m_side->previews)
    if (p.label != 0) {
      DSS_TEMP_delete_by_label(&abp::kViewSpec, p.label, true);
      p.label = 0;
    }
}

void AOCS_builder::cascade_destroy() {
  // This must come first, while the object still exists; no member is touched after
  // OM_delete_object.
  implement_destroy();
  OM_delete_object(this);
}

void AOCS_builder::destroy() { cascade_destroy(); }

void AOCS_builder::dispose() { destroy(); }

AOCS_builder::~AOCS_builder() {
  delete m_side;
  if (appl_data != nullptr) {
    // The contents are reached through the block, so they are released before the block itself.
    OCF_free_appl_data(appl_data);
    SM_free(appl_data);
  }
}

// The record may be null: the journaled creator passes null when it is given no feature, which
// asks for a builder for a new one.
AOCS_builder* AOCS_builderFactory::Create(FEATURE_RECORD* record) {
  auto* builder = static_cast<AOCS_builder*>(OM::ObjectFactory::CreateObject(AOCS_builderClassId, 1, nullptr));
  builder->InitCreate(record);
  return builder;
}

struct AOCS_builderLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t dist_tolerance = offsetof(AOCS_builder, dist_tolerance);
  static constexpr size_t ang_tolerance = offsetof(AOCS_builder, ang_tolerance);
  static constexpr size_t face_collector = offsetof(AOCS_builder, face_collector);
  static constexpr size_t strings_list = offsetof(AOCS_builder, strings_list);
  static constexpr size_t appl_data = offsetof(AOCS_builder, appl_data);
  static constexpr size_t offset_method = offsetof(AOCS_builder, offset_method);
  static constexpr size_t trim_method = offsetof(AOCS_builder, trim_method);
  static constexpr size_t extend_method = offsetof(AOCS_builder, extend_method);
  static constexpr size_t cross_boundaries = offsetof(AOCS_builder, cross_boundaries);
  static constexpr size_t spanning_option = offsetof(AOCS_builder, spanning_option);
  static constexpr size_t out_quintic_type = offsetof(AOCS_builder, out_quintic_type);
  static constexpr size_t associative_output = offsetof(AOCS_builder, associative_output);
#pragma GCC diagnostic pop
};

namespace aocs_builder_preview {

using B = AOCS_builder;
using L = AOCS_builderLayout;
// The table holds the address of the class id, so building it does not read the id's value during
// static initialization.
int* const kClass = &AOCS_builderClassId;
constexpr uint32_t kT = OM::AttFlagTransient;
// Each entry needs a number of its own: the twelve here use 0x80000000 to 0x8000000B once each,
// though not in order. The registrant is given the table without its size, so a new entry also
// means raising the 12u passed there.
const OM::ClassAttributeStruct kAtts[] = {
    OM::MemberAttribute(kClass, &B::dist_toleranceAttId, "dist_tolerance", 0x80000008u, L::dist_tolerance, kT,
                        OM::AttTypeDouble, 0),
    OM::MemberAttribute(kClass, &B::ang_toleranceAttId, "ang_tolerance", 0x80000009u, L::ang_tolerance, kT,
                        OM::AttTypeDouble, 0),
    OM::MemberAttribute(kClass, &B::face_collectorAttId, "face_collector", 0x80000000u, L::face_collector, kT,
                        OM::AttTypeTag, 0),
    OM::MemberAttribute(kClass, &B::strings_listAttId, "strings_list", 0x80000001u, L::strings_list, kT,
                        OM::AttTypeTag, 0),
    OM::MemberAttribute(kClass, &B::appl_dataAttId, "appl_data", 0x8000000Bu, L::appl_data, kT,
                        OM::AttTypePointer, 0),
    OM::MemberAttribute(kClass, &B::offset_methodAttId, "offset_method", 0x80000002u, L::offset_method, kT,
                        OM::AttTypeInt, 0),
    OM::MemberAttribute(kClass, &B::trim_methodAttId, "trim_method", 0x80000003u, L::trim_method, kT,
                        OM::AttTypeInt, 0),
    OM::MemberAttribute(kClass, &B::extend_methodAttId, "extend_method", 0x80000004u, L::extend_method, kT,
                        OM::AttTypeInt, 0),
    OM::MemberAttribute(kClass, &B::cross_boundariesAttId, "cross_boundaries", 0x80000005u, L::cross_boundaries, kT,
                        OM::AttTypeInt, 0),
    OM::MemberAttribute(kClass, &B::spanning_optionAttId, "spanning_option", 0x80000006u, L::spanning_option, kT,
                        OM::AttTypeInt, 0),
    OM::MemberAttribute(kClass, &B::out_quintic_typeAttId, "out_quintic_type", 0x80000007u, L::out_quintic_type, kT,
                        OM::AttTypeInt, 0),
    OM::MemberAttribute(kClass, &B::associative_outputAttId, "associative_output", 0x8000000Au,
                        L::associative_output, kT, OM::AttTypeLogical, 0),
};
const char* const kSchemaNames[] = {"AOCS_BUILDER", "Vorn::AOCS_BUILDER"};

// Ties the class registration to the life of one object. Copying is deleted because two copies
// would both destroy the same registrant.
struct Registration {
  OM::ClassRegistrant* registrant;
  Registration()
      : registrant(OM::NewRegistrant("Vorn::AOCS_builder", 1u, kFormerNames, kClass, 0x8000000Cu,
                                     OM::ClassFlagTransient, 12u, kAtts, "Vorn::JAX_FEAT_BUILDER",
                                     kSchemaNames[1], 1u, kSchemaNames, 0u, AOCS_builder::Create,
                                     AOCS_builder::SizeCallback, nullptr, nullptr)) {}
  ~Registration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  static constexpr const char* kFormerNames[] = {"AOCS_builder"};
};

// Must stay below kAtts and kSchemaNames: objects in one source file are initialized in order of
// definition, and the constructor hands both tables over.
const Registration g_registration;

}  // namespace aocs_builder_preview
}  // namespace Vorn
