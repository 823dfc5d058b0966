// Feature methods of the n-sided surface beside its body: the orientation
// vectors moved with the feature, the tangent faces taken from their
// collector, and the parents a dialog offers.

#include <cstdio>
#include <vector>

#include "docshape/section.h"
#include "document/part.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "numerics/mtx4.h"
#include "sheets/shaping/nsidecrown.h"
#include "sheets/shaping/nsidecrown_methods.h"
#include "vorn/NSIDECROWN_feature_parms.h"

namespace nsidecrown_methods {
namespace {

using P = Vorn::NSIDECROWN_feature_parms;

P* ParmsOf(Vorn::FEATURE_RECORD* frec) { return frec ? Vorn::OM::ObjectAs<P>(FREC_ask_parms(frec)) : nullptr; }

// A missing element reads as 0. Transform looks for the values 1 and 2, so an array too short to
// hold them leaves the vectors unmoved.
int IntAt(const P* p, int i) {
  return i < OM_vask_array_length(p, P::i_valuesAttId) ? OM_ask_int_elem(p, P::i_valuesAttId, i) : 0;
}

// The three orientation vectors of a loop without spine oriented by vectors
// move with the feature.
int Transform(bool, Vorn::FEATURE_RECORD* frec, double m[16]) {
  P* p = ParmsOf(frec);
  if (!p || OM_ask_int(p, P::create_methodAttId) != 0 || OM_ask_pointer(p, P::spine_curveAttId)) return 0;
  // The length test covers the highest index used below, 3 * 2 + 2 = 8. Elements from 9 on are not
  // moved.
  if (IntAt(p, 3) != 1 || IntAt(p, 2) != 2 || OM_vask_array_length(p, P::r_valuesAttId) < 9) return 0;
  for (int k = 0; k < 3; ++k) {
    double v[3], out[3];
    for (int j = 0; j < 3; ++j) v[j] = OM_ask_real_elem(p, P::r_valuesAttId, 3 * k + j);
    // Where smart_dir yields a direction, NSIDECROWN_populate_parm replaces the first vector with
    // it, so the value moved here then matters only for the other two.
    h114(v, m, out);
    for (int j = 0; j < 3; ++j) OM_set_real_elem(p, P::r_valuesAttId, 3 * k + j, out[j]);
  }
  return 0;
}

int FromCollector(Vorn::FEATURE_RECORD* frec, Vorn::SC_collector* collector, Vorn::OM::AttributeId attribute,
                  Vorn::OM::Object*, int, unsigned int*, int, unsigned int*) {
  P* p = ParmsOf(frec);
  if (!p || !collector || attribute != P::tangent_face_collectorAttId) return 0;
  int n = 0;
  Vorn::PoolArray<tag_t> objects;
  if (SC_collector_ask_objects(collector, &n, objects.out()) != 0 || n == 0) return 0;
  // Length 0 drops the old references before the new ones go in. A failed or empty query has
  // already returned above and kept the old faces. A tag without an object leaves a null entry,
  // which NSIDECROWN_populate_parm skips.
  OM_set_array_length(p, P::tangent_facesAttId, 0);
  OM_set_array_length(p, P::tangent_facesAttId, n);
  for (int i = 0; i < n; ++i)
    OM_set_pointer_elem(p, P::tangent_facesAttId, i, TAG_ask_pointer_of_tag(objects.get()[i]));
  return 0;
}

// The filter triple and scope of an entry.
void Finish(Vorn::FEATURE_RECORD* frec, CMCP_parent_select_c* e) {
  if (!e->triples) CMCP_ask_triple_of_tag(e->tag, e);
  // An object from another part than the feature's gets scope 3; otherwise the scope already in
  // the entry stays.
  if (PART_ask_part_of_object(e->tag) != PART_ask_part_of_object(frec->GetTag())) e->selection[2] = 3;
}

int UiParents(Vorn::FEATURE_RECORD* frec, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  P* p = ParmsOf(frec);
  if (!p) return 0;
  // The list is built here only from version 60 on and with both marrow fields empty. Other
  // features get the list of the base class.
  const bool own = OM_ask_byte(p, P::algorithm_versionAttId) > 59 && OM_ask_byte(p, P::marrow_algorithmAttId) == 0 &&
                   OM_vask_array_length(p, P::marrow_brefAttId) == 0;
  if (!own) return FMI_invoke_ui_parents_as_class(frec, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  CMCP_parent_select_c* list = nullptr;
  int n = 0;
  // The calls share list and n, and a missing profile counts as success, so a feature without a
  // spine still gets its other entries. The first nonzero code stops the sequence.
  const auto section = [&](const char* label, Vorn::CM_profile* profile, int i1) {
    return profile ? CMP_ask_section_ui_parents(label, 4, false, profile, i1, 5, 103, &list, &n) : 0;
  };
  int code = section("Outer Loop", Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, P::loop_curveAttId), 4);
  for (int i = 0; code == 0 && i < OM_vask_array_length(p, P::control_curvesAttId); ++i)
    code = section("Interior Curve", Vorn::OM::AskPointerElemAs<Vorn::CM_profile>(p, P::control_curvesAttId, i), 4);
  if (code == 0) code = section("Spine", Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, P::spine_curveAttId), 4);
  if (code) {
    // The outputs were cleared at the start, so after a failure the caller has nothing to free.
    SM_free(list);
    return code;
  }
  if (p->smart_dir && CMCP_IsValidSoToExposeInUi(p->smart_dir))
    CMCP_ask_so_ui_parents(p->smart_dir, frec->GetTag(), false, "Vector", SO_IsSoInternal(p->smart_dir), -1, -1,
                           &list, &n);
  // This runs before the collector's entry is added, because that entry sets its own triple and
  // scope below.
  for (int i = 0; i < n; ++i) Finish(frec, &list[i]);
  if (const tag_t collector = p->tangent_face_collector) {
    // The reference to the new entry is taken after the reallocation, which may move the block.
    // With three entries present the new one is list[3], and the count becomes 4.
    list = static_cast<CMCP_parent_select_c*>(SM_realloc(list, sizeof(CMCP_parent_select_c) * (n + 1)));
    CMCP_parent_select_c& e = list[n++];
    CMCP_init_cmcp_parent_select(&e);
    e.tag = collector;
    CMCP_ask_triple_of_tag(collector, &e);
    std::snprintf(e.label, sizeof e.label, "%s", "Constraint Faces");
    e.selection[0] = 31;
    e.selection[1] = 16;
    e.selection[2] = PART_ask_part_of_object(collector) != PART_ask_part_of_object(frec->GetTag()) ? 3 : 4;
    e.collectorClass = SC_ask_sc_class(collector);
  }
  *parents = list;
  *count = n;
  return 0;
}

}  // namespace
}  // namespace nsidecrown_methods

void nsidecrown_methods::Register(int class_id) {
  // NSIDECROWN_init_method calls this with the class id it uses for the other callbacks.
  FMI_set_transform_geometry(class_id, Transform);
  FMI_set_populate_parms_from_sc(class_id, FromCollector);
  FMI_set_ui_parents(class_id, UiParents);
}
