// Smart composite curves over sections, and the "SectionCollection" and
// "CurveCollection" automation classes that make sections of a geometry and
// composite curves of a section.

#include "docshape/smart_composite_curve.h"

#include <cstddef>
#include <new>

#include "docshape/section_join.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/so_sections.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "numerics/scale.h"
#include "scribe/interfaces.h"

namespace Vorn {
namespace WireFrame {

// Builds curves that follow a section: the section's single loop is joined into one plain curve,
// and a parms object holding the section tag and the tolerance is attached so that the curve can
// be rebuilt later. Creation and evaluation both go through CompositeOfSection, so both refuse a
// section with no loop or with several. On evaluation the joined curve is a temporary whose
// numbers are copied into the existing one. Static objects register the parms class with its
// callbacks and offer the two automation tables, each as a journaled and a plain instance.
int SmartCompositeCurveParmsClassId = 0;
int& SmartCompositeCurveParms::ThisClassId = SmartCompositeCurveParmsClassId;
OM::AttributeId SmartCompositeCurveParms::sectionAttId, SmartCompositeCurveParms::toleranceAttId;

OM::Object* SmartCompositeCurveParms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) SmartCompositeCurveParms(type, context) : nullptr;
}

// The tag is looked up anew on each call and the class is checked ahead of the cast, so a zero
// tag, a tag with no object behind it and an object of another class all give null.
SC_section* SmartCompositeCurveParms::GetSection() const {
  OM_object_t* o = section ? TAG_ask_pointer_of_tag(section) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), SC_sectionClassId) ? static_cast<SC_section*>(o) : nullptr;
}

}  // namespace WireFrame
}  // namespace Vorn

using Vorn::WireFrame::SmartCompositeCurveParms;

namespace {

// A new plain curve of the section's one loop joined within tolerance.
int CompositeOfSection(Vorn::SC_section* section, double tolerance, tag_t* curve) {
  *curve = 0;
  if (!section) return DOCSHAPE_ERR_bad_input;
  int n = 0;
  Vorn::PoolArray<Vorn::SC_loop*> loops;  // freed when the join raises too
  int code = SC_section_ask_loops(section, &n, loops.out());
  // Each step runs only while code is still 0, so the join is reached with exactly one loop and
  // loops[0] exists. Two loops, for example, give the several-loops code and the join is skipped.
  if (code == 0 && n == 0) code = DOCSHAPE_ERR_no_loop;
  if (code == 0 && n > 1) code = DOCSHAPE_ERR_several_loops;
  if (code == 0) code = SC_loop_ask_joined_curve(loops[0], tolerance, curve);
  return code;
}

// The numbers of the fresh curve go into the smart one; the fresh one goes.
int TakeCompositeGeometry(tag_t curve, tag_t fresh) {
  // Stands when the types differ, as when the section now joins into another kind of curve; the
  // smart curve then keeps its old numbers. Copying data instead of swapping entities lets the
  // smart curve keep its tag, so references to that tag still hold.
  int code = RM_ERR_bad_type;
  if (RM_ask_entity_type(fresh) == RM_ask_entity_type(curve)) {
    int n = 0;
    double* data = nullptr;
    code = ES_ask_entity_data(fresh, &n, &data);
    if (code == 0) code = ES_edit_entity_data(curve, data, n);
    SM_free(data);
  }
  // Reached whether or not the copy worked, since the fresh curve is a temporary in either case.
  OM_delete_object(TAG_ask_pointer_of_tag(fresh));
  return code;
}

int EvaluateComposite(tag_t so, OM_object_t* parms) {
  const auto* p = static_cast<const SmartCompositeCurveParms*>(parms);
  Vorn::SC_section* section = p->GetSection();
  // Evaluated ahead of the join, which asks the section for its loops.
  if (section) SC_section_evaluate(section);
  tag_t fresh = 0;
  // A section that no longer resolves ends here with the bad-input code, before the smart curve is
  // touched.
  if (int code = CompositeOfSection(section, p->tolerance, &fresh)) return code;
  return TakeCompositeGeometry(so, fresh);
}

// Reports the stored tag as it is, without the class check of GetSection. With no section named
// the answer is an empty list and still success; otherwise the one-element array comes from
// SM_alloc and passes to the caller.
int CompositeParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  const tag_t section = static_cast<const SmartCompositeCurveParms*>(parms)->section;
  *count = 0;
  *parents = nullptr;
  if (!section) return 0;
  *parents = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  (*parents)[0] = section;
  *count = 1;
  return 0;
}

// The section the composite curve follows; 0 when it names none alive.
tag_t CompositeSection(tag_t, OM_object_t* parms) {
  const Vorn::SC_section* section = static_cast<const SmartCompositeCurveParms*>(parms)->GetSection();
  return section ? OM_ask_object_tag(section) : 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Must stay above g_composite_registration, whose constructor hands this table on: globals of one
// source file are initialised in order of definition.
const Vorn::OM::ClassAttributeStruct kCompositeAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::WireFrame::SmartCompositeCurveParmsClassId, &SmartCompositeCurveParms::sectionAttId,
                              "section", 41, offsetof(SmartCompositeCurveParms, section), Vorn::OM::AttFlagTwoWay,
                              Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(&Vorn::WireFrame::SmartCompositeCurveParmsClassId,
                              &SmartCompositeCurveParms::toleranceAttId, "tolerance", 42,
                              offsetof(SmartCompositeCurveParms, tolerance), 0, Vorn::OM::AttTypeDouble, 0),
};
#pragma GCC diagnostic pop

struct CompositeRegistration {
  Vorn::OM::ClassRegistrant* registrant = nullptr;
  CompositeRegistration() {
    static const char* const names[] = {"WIREFRAME", "Vorn::WIREFRAME"};
    const Vorn::OM::PlatformClass cls = {"Vorn::WireFrame::SmartCompositeCurveParms",
                                         &Vorn::WireFrame::SmartCompositeCurveParmsClassId,
                                         40,
                                         Vorn::OM::ClassFlagSubObject,
                                         2,
                                         kCompositeAtts,
                                         "Vorn::OM::SubObject",
                                         SmartCompositeCurveParms::Create,
                                         SmartCompositeCurveParms::Size};
    // Takes the class id by address, while the two SO_register calls below read its value, so the
    // class has to be registered first.
    registrant = Vorn::OM::BuildRegistrant(cls, names, 1);
    const SO_class_methods_t methods = {EvaluateComposite, CompositeParents, nullptr, nullptr};
    SO_register_parms_class(Vorn::WireFrame::SmartCompositeCurveParmsClassId, &methods);
    SO_register_section_and_collector(Vorn::WireFrame::SmartCompositeCurveParmsClassId, CompositeSection, nullptr);
  }
  ~CompositeRegistration() {
    if (registrant) Vorn::OM::ClassRegistrant::Destroy(registrant);
  }
} g_composite_registration;

// A solid edge is held by its edge reference; other geometry as it is.
tag_t SectionInputOf(tag_t geometry) {
  // The tests run from general to special: the type is asked only of an entity, and the edge
  // question is put only to a solid. An edge for which no reference is found falls through and is
  // returned as plain geometry.
  if (RM_is_entity(geometry) && RM_ask_entity_type(geometry) == RM_type_solid && ES_solid_is_an_edge(geometry))
    if (Vorn::EDGE_REFERENCE* eref = EREF_find_eref_of_edge(static_cast<int>(ES_solid_ask_kernvex_tag(geometry))))
      return OM_ask_object_tag(eref);
  return geometry;
}

class SectionCollectionTable final : public Vorn::JAM::SectionCollection_Interface {
 public:
  explicit SectionCollectionTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x53454354u; }
  int CreateSectionOfGeometry(tag_t part, tag_t geometry, tag_t* section) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("SectionCollection"), "CreateSectionOfGeometry", nullptr);
    int code = DOCSHAPE_ERR_bad_input;
    if (section && part) {
      const double distance = TOLER_ask_distance_tol();
      Vorn::SC_section* made =
          Vorn::SC_sectionFactory::object(part, distance, 0.95 * distance, TOLER_ask_angular_tol());
      code = made ? SC_section_add_input(made, SectionInputOf(geometry)) : DOCSHAPE_ERR_bad_input;
      // The output tag is written only once the input has been accepted; on failure the half-made
      // section is deleted, so the caller gets either a section with its input or none.
      if (code == 0)
        *section = OM_ask_object_tag(made);
      else if (made)
        OM_delete_object(made);
    }
    // The function has a single exit so that each journaled start is matched by an end carrying
    // the final code, bad input included. Keep early returns out of the body.
    if (journaled_) JAM_end_call(code);
    return code;
  }

 private:
  bool journaled_;
};

class CurveCollectionTable final : public Vorn::JAM::CurveCollection_Interface {
 public:
  explicit CurveCollectionTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x43555256u; }
  int CreateSmartCompositeCurve(tag_t part, tag_t section, int option, double tolerance, tag_t* curve) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("CurveCollection"), "CreateSmartCompositeCurve", nullptr);
    int code = DOCSHAPE_ERR_bad_input;
    OM_object_t* o = section ? TAG_ask_pointer_of_tag(section) : nullptr;
    // The class test guards the static_cast below; a tag of another kind keeps the bad-input code
    // and *curve stays unwritten.
    if (curve && part && o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_sectionClassId)) {
      tag_t made = 0;
      code = CompositeOfSection(static_cast<Vorn::SC_section*>(o), tolerance, &made);
      if (code == 0) {
        // Up to here the curve is plain. Attaching parms that name the section and tolerance makes
        // it smart: EvaluateComposite reads these same two values to rebuild it.
        auto* parms = static_cast<SmartCompositeCurveParms*>(
            OM_create_object(Vorn::WireFrame::SmartCompositeCurveParmsClassId));
        OM_set_tag(parms, SmartCompositeCurveParms::sectionAttId, section);
        OM_set_real(parms, SmartCompositeCurveParms::toleranceAttId, tolerance);
        SO_set_parms(made, parms);
        SO_set_update_option(made, option);
        *curve = made;
      }
    }
    if (journaled_) JAM_end_call(code);
    return code;
  }

 private:
  bool journaled_;
};

SectionCollectionTable g_sections_journaled(true);
SectionCollectionTable g_sections(false);
const Vorn::JAM::ClassInitializer g_sections_class("SectionCollection", &g_sections_journaled, &g_sections);
CurveCollectionTable g_curves_journaled(true);
CurveCollectionTable g_curves(false);
const Vorn::JAM::ClassInitializer g_curves_class("CurveCollection", &g_curves_journaled, &g_curves);

}  // namespace
