// The automatic and manual face pair feature: creation, the create-body
// road that chooses among the midsheet constructions, and the feature
// methods.

#include <algorithm>
#include <cmath>
#include <vector>

#include "docutil/px.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/board.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/edge_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "instances/prom.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_feature.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "sheets/midsurface/midsrf_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_neutral_sheet.h"
#include "vxengine/vx_owners.h"

using Vorn::FACEPAIR_DEF_parms;
using Vorn::FACEPAIR_parms;
using Vorn::FEATURE_RECORD;
using Vorn::Error::KernelCode;
using namespace Vorn::Midsurface;

namespace {

// Creates the face pair feature and builds its midsheet. Creation fills a parameter object with
// the sides, the defining faces and the tolerances, attaches it to a new record, builds the sheet
// from that record and applies it as a new body. The build resolves the stored references to
// kernel faces and tries one construction after another until a sheet exists, then measures the
// thickness, trims and labels. Parameters carry state between builds: the stored sheet type steers
// the next build and is rewritten by each one. The remaining functions answer for expressions,
// parents and deletion, and are registered by class id at the end.
constexpr const char* kDefFeatureSource = "facepair_def_method";
constexpr const char* kDefFeatureMark = "facepair feature";

double ExpValue(Vorn::OM::Object* exp) {
  auto* e = Vorn::OM::ObjectAs<Vorn::EXP_expression>(exp);
  // A missing expression counts as a tolerance of 0.
  return e ? EXP_ask_value_of_exp(e) : 0.0;
}

// A caught failure: its site added and its handling ended; the road goes on.
template <class Body>
void Guarded(Body&& body) {
  // What the body stored by reference before a failure keeps its value, so the build goes on by
  // testing the sheet tag rather than a status.
  Vorn::Error::report_and_continue(kDefFeatureSource, __LINE__, std::forward<Body>(body),
                                   Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
}

// The kernel faces of a side in its top target; false when a face lies on
// another body than *body (set from the first face found).
bool SideFaces(FACEPAIR_parms* p, Vorn::OM::AttributeId side, int* body, std::vector<int>* faces) {
  // The body is shared by the calls for both sides: the first resolved face sets it and the second
  // side is held to it. References that do not resolve are passed over, so the face list can be
  // shorter than the reference list.
  bool one_body = true;
  for (Vorn::OM::Object* ref : SideRefs(p, side)) {
    auto* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(ref);
    if (!fref) continue;
    int target = 0, face = 0;
    FREF_ask_top_target_of_fref(fref, &target);
    if (!target) continue;
    FREF_ask_face_of_fref_1(fref, 1, target, &face);
    if (!face) continue;
    if (!*body) *body = target;
    if (target != *body) one_body = false;
    faces->push_back(face);
  }
  return one_body;
}

// A face of the list, replaced by its promotion in the context when there is one.
int Promoted(int face, tag_t context) {
  // Each step falls back to the given face: no context, a context that is no promotion, no
  // promotion of this face, or one without a kernel tag.
  if (!context || !PROM_is_object_a_promotion(context)) return face;
  const tag_t promotion = PROM_find_prom_of_base(pxlook(face), context);
  const tag_t kernel = promotion ? ES_solid_ask_kernvex_tag(promotion) : 0;
  return kernel ? static_cast<int>(kernel) : face;
}

int DefFeatureBodyOf(int face) {
  int body = 0;
  return KernelCode([&] { return VX_FACE_ask_body(face, &body); }) ? 0 : body;
}

void AddSide(FACEPAIR_parms* p, Vorn::OM::AttributeId side, LL_tag_s* faces, tag_t context, bool first_promoted) {
  if (!faces) return;
  if (MACH__checking_level > 0 && faces->head && faces->head->value == 0)
    ERROR_assertion_failed(kDefFeatureSource, __LINE__, "face_tag != NULTAG");
  bool first = true;
  // The list ends at the first zero tag as well as at its real end.
  for (LL_tag_element_t* e = faces->head; e && e->value; e = e->next) {
    int face = static_cast<int>(e->value);
    // The first face is exempt from promotion when the caller says so; every later face is looked
    // up.
    if (!first || first_promoted) face = Promoted(face, context);
    first = false;
    Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(face);
    if (!fref) {
      if (MACH__checking_level > 0) ERROR_assertion_failed(kDefFeatureSource, __LINE__, "fref != NULTAG");
      continue;
    }
    AppendRef(p, side, fref);
  }
}

}  // namespace

extern "C" {

// Reduces the stored type to the one construction to try first. The order of the tests is the
// priority: 0x30 gives 16, and 0x80 with a simple face gives 64.
int FACEPAIR_DEF_build_value(int neutral_sheet_type, bool simple_face) {
  if (neutral_sheet_type & 0x10) return 16;
  if (neutral_sheet_type & 0x20) return 32;
  if (simple_face || (neutral_sheet_type & 0x40)) return 64;
  if (neutral_sheet_type & 0x80) return 128;
  return 0;
}

int FACEPAIR_DEF_name(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("FACEPAIR_DEF");
  return 0;
}

int FACEPAIR_apply_feature(FEATURE_RECORD* record, int option, int, int, Vorn::OM::Set*) {
  return BOOLEAN_new_body(record, option);
}

// Gives two entries even without parameters, with null expressions in that case. The arrays and
// both names are allocated here for the caller.
int FACEPAIR_DEF_ask_exps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  FACEPAIR_DEF_parms* p = DefParmsOf(record);
  *count = 2;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(2 * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(2 * sizeof(char*)));
  (*exps)[0] = p ? Vorn::OM::ObjectAs<Vorn::EXP_expression>(p->distol_exp) : nullptr;
  (*exps)[1] = p ? Vorn::OM::ObjectAs<Vorn::EXP_expression>(p->angtol_exp) : nullptr;
  (*names)[0] = SM_string_copy("Distance Toler");
  (*names)[1] = SM_string_copy("Angle Toler");
  return 0;
}

int FACEPAIR_DEF_ask_parents(FEATURE_RECORD* record, int, Vorn::OM::Set* dependence) {
  if (MACH__checking_level > 0 && !dependence) ERROR_assertion_failed(kDefFeatureSource, __LINE__, "dependence != NULL");
  FACEPAIR_DEF_parms* p = DefParmsOf(record);
  if (!p || !dependence) return 0;
  // The defining faces are held apart from the sides, so their owners are collected as well.
  std::vector<Vorn::OM::Object*> refs = SideRefs(p, FACEPAIR_parms::side1AttId);
  for (Vorn::OM::Object* r : SideRefs(p, FACEPAIR_parms::side2AttId)) refs.push_back(r);
  refs.push_back(p->defining_face1);
  refs.push_back(p->defining_face2);
  for (Vorn::OM::Object* r : refs)
    if (auto* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(r))
      if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref)) OM_insert_into_set(dependence, owner);
  // A pair that belongs to a midsurface feature also depends on the root feature of that feature's
  // body.
  FEATURE_RECORD* midsurface = nullptr;
  FACEPAIR_ask_midsrf_frec(record, &midsurface);
  if (Vorn::MIDSRF_feature_parms* m = MidsrfParmsOf(midsurface))
    if (Vorn::OM::Object* bref = Vorn::OM::ObjectAs<Vorn::BREF>(m->body_bref))
      if (FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(bref)) OM_insert_into_set(dependence, root);
  return 0;
}

int FACEPAIR_DEF_delete_links(FEATURE_RECORD* record, bool remove_links, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted) ERROR_assertion_failed(kDefFeatureSource, __LINE__, "delete_objects != NULL");
  // Deletion is handed the parents function above, so both work from the same set of dependences.
  PairGoesWith(record, remove_links, deleted, FACEPAIR_DEF_ask_parents);
  return 0;
}

// Returns 0 with *sheet at 0 when there is nothing to build: a suppressed feature, no parameters
// or unresolved defining faces. A 0 alone is therefore no proof of a sheet.
int FACEPAIR_DEF_create_body(FEATURE_RECORD* record, int, int* sheet) {
  *sheet = 0;
  if (!record || (SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record))) return 0;
  FACEPAIR_DEF_parms* p = DefParmsOf(record);
  if (!p) return 0;
  // Cleared first because a value of zero later means that no construction supplied a thickness
  // and it has to be measured.
  SetAverageThickness(record, 0.0);
  int defining[2] = {0, 0};
  FACEPAIR_DEF_ask_defining_kernel_faces(p, &defining[0], &defining[1]);
  if (!defining[0] || !defining[1]) return 0;
  int body = 0;
  std::vector<int> side1, side2;
  if (!SideFaces(p, FACEPAIR_parms::side1AttId, &body, &side1) || !SideFaces(p, FACEPAIR_parms::side2AttId, &body, &side2))
    return FACEPAIR_ERR_not_one_body;
  const int value = FACEPAIR_DEF_build_value(p->neutral_sheet_type, FACEPAIR_DEF_ask_simple_face(p));
  // Storing the reduced value also drops the 0x100 mark of an earlier build. A stored 0x140 comes
  // back as 64.
  OM_set_int(p, FACEPAIR_parms::neutral_sheet_typeAttId, value);
  const int version = FREC_ask_frec_version(record);
  const double d_tol = ExpValue(p->distol_exp), a_tol = ExpValue(p->angtol_exp);
  const double k = pxsfac[0];
  const int n1 = static_cast<int>(side1.size()), n2 = static_cast<int>(side2.size());
  // These pointers look into the vectors, which must not grow or shrink for the rest of the build.
  const int* f1 = side1.data();
  const int* f2 = side2.data();
  // Set when a construction's sheet is to be taken as it is. It keeps the sheet out of the first
  // kind of trim and adds 0x100 to the stored type.
  bool direct = false;
  int made = 0;
  // The construction the build value asks for first.
  Guarded([&] {
    if (value == 64) {
      made = FACEPAIR_DEF_copy_faces_as_sheet(record, n1, f1);
      direct = made != 0;
    } else if (value == 32) {
      direct = FACEPAIR_DEF_make_half_offset_sheet(true, record, n1, f1, n2, f2, &made) && made;
    } else if (value == 16) {
      // The cloud sheet is for sides of several faces; with one face each, or if it gives nothing,
      // a body is made from the two defining faces. Values 0 and 128 make nothing at this stage.
      if (n1 > 1 || n2 > 1) FACEPAIR_DEF_make_cloud_sheet(n1, f1, n2, f2, &made);
      if (!made) MIDSRF_cre_body(version, 2, srfc1[0] * k, srfc1[1], defining[0], defining[1], &made);
    }
    return 0;
  });
  Guarded([&] {
    // Each step from here on runs only while no sheet has been made, so the order is the
    // preference. The version test keeps records below 32768 on their own road, so moving it would
    // change how they rebuild.
    if (n1 > 1 && !made && version >= 32768)
      direct = FACEPAIR_DEF_make_half_offset_sheet(false, record, n1, f1, n2, f2, &made) && made;
    if (p->create_method != 1 && !made) {
      double half = 0.0;
      if (FACEPAIR_DEF_are_faces_constant_offset(defining[0], n2, f2, 0.1, &half)) {
        // The offset found is half the gap: 1.5 gives a thickness of 3. Storing it here spares the
        // later measurement.
        SetAverageThickness(record, 2 * half);
        KernelCode([&] { return VX_FACE_make_neutral_sheet(defining[0], defining[1], 0.0, &made, nullptr); });
        if (made) KeepSoundSheet(&made);
      }
      if (!made && version < 32768) {
        // Guarded on its own, so a failure here still reaches the cloud sheet instead of leaving
        // the whole block.
        Guarded([&] {
          MIDSRF_cre_body(version, 0, d_tol, a_tol, defining[0], defining[1], &made);
          return 0;
        });
        if (!made) FACEPAIR_DEF_make_cloud_sheet(n1, f1, n2, f2, &made);
      }
    }
    if (!made) {
      direct = FACEPAIR_create_midsheet(record, defining, n2, f2, &made);
      // An extended sheet reaches past what the construction made, so direct is cleared even if
      // the extension returned nothing new.
      if (made && direct && p->create_method == 1 && version >= 32768) {
        int extended = 0;
        FACEPAIR_DEF_extend_sheet(made, &extended);
        if (extended && extended != made) {
          Vorn::DeleteScratchEntity(made);
          made = extended;
        }
        direct = false;
      }
      if (!made) {
        // Last resorts: the cloud sheet again, then a plain copy of the first side's faces.
        FACEPAIR_DEF_make_cloud_sheet(n1, f1, n2, f2, &made);
        if (!made) {
          made = FACEPAIR_DEF_copy_faces_as_sheet(record, n1, f1);
          direct = made != 0;
        }
      }
    }
    if (made && (value & 0x80)) {
      int largest = 0;
      FACEPAIR_DEF_keep_largest_face(d_tol, n1, f1, n2, f2, made, &largest);
      // The old sheet is deleted only when a different one came back; otherwise the result itself
      // would be lost.
      if (largest && largest != made) {
        Vorn::DeleteScratchEntity(made);
        made = largest;
      }
      direct = false;
    }
    return 0;
  });
  if (!made) return FACEPAIR_ERR_no_sheet;
  Guarded([&] {
    if (std::fabs(FACEPAIR_ask_average_thickness(record)) <= 1e-10) {
      double t = 0.0;
      // Only this first measurement is multiplied by the scale factor; the fallback's value is
      // stored as it comes.
      if (FACEPAIR_DEF_average_thickness(n1, f1, n2, f2, &t) >= 1)
        t *= k;
      else
        MIDSRF_measure_face_set_distance(n1, f1, n2, f2, &t);
      SetAverageThickness(record, t);
    }
    return 0;
  });
  *sheet = made;
  Guarded([&] {
    // Starts as the sheet itself, so when no trim applies the comparison below finds no change and
    // nothing is deleted.
    int trimmed = *sheet;
    if (p->manual_update_status == 1 && !direct)
      FACEPAIR_DEF_trim_neutral_sheet(0, false, d_tol, n1, f1, n2, f2, *sheet, &trimmed);
    else if (p->create_method == 1)
      FACEPAIR_DEF_trim_neutral_sheet(2, false, d_tol, n1, f1, n2, f2, *sheet, &trimmed);
    if (trimmed && trimmed != *sheet) {
      Vorn::DeleteScratchEntity(*sheet);
      *sheet = trimmed;
    }
    // With a value of 32 the stored type becomes 288, which the next build reduces to 32 again.
    if (direct) OM_set_int(p, FACEPAIR_parms::neutral_sheet_typeAttId, value + 0x100);
    strip_wb_body(*sheet);
    // Labelling comes last, on the final body; labels put on before the trim would belong to a
    // sheet that may since have been deleted.
    return FACEPAIR_label_body(*sheet, record);
  });
  return *sheet ? 0 : FACEPAIR_ERR_no_sheet;
}

// Failures are raised rather than returned. *frec is set only at the very end, so it stays null
// when the creation does not finish.
void FACEPAIR_DEF_create_frec(LL_tag_s* side1, LL_tag_s* side2, int face1, int face2, double parameter, int auto_flag,
                              int simple_face, int create_method, int manual_update_status, FEATURE_RECORD** frec,
                              int* status, unsigned context) {
  *frec = nullptr;
  *status = 0;
  if (!face1 || !face2)
    ERROR_raise(kDefFeatureSource, __LINE__, FACEPAIR_ERR_invalid_input, "%s", "Invalid FACEPAIR_DEF input data");
  auto* p = Vorn::OM::ObjectAs<FACEPAIR_DEF_parms>(CM_create_object(FACEPAIR_DEF_parms::ThisClassId));
  if (!p) ERROR_raise(kDefFeatureSource, __LINE__, FACEPAIR_ERR_invalid_input, "%s", "Invalid FACEPAIR_DEF input data");
  OM__log(p);
  FEATURE_RECORD* record = nullptr;
  if (const int code = FREC_create_frec(CONTEXT_ask_work_part(), &record))
    ERROR_raise(kDefFeatureSource, __LINE__, code, "%s", "Invalid FACEPAIR_DEF input data");
  // Set before the parameters are filled in, so the rollbacks below undo those settings along with
  // the sheet.
  int mark = 0;
  CMERR_set_temp_undo_mark(&mark, kDefFeatureMark);
  // The pair's partition is current while it is built; the one current
  // before comes back at scope exit (asked twice: a refused call is retried).
  struct KeptPartition {
    int saved = UNDO_KV_ask_current_partition();
    ~KeptPartition() {
      if (UNDO_KV_set_current_partition(saved)) UNDO_KV_set_current_partition(saved);
    }
  } kept;
  Vorn::PoolArray<char> name;
  FACEPAIR_DEF_name(record, name.out());
  StartPairRecord(record, name.get());
  OM_set_real(p, FACEPAIR_DEF_parms::parameterAttId, parameter);
  SetAverageThickness(record, 0.0);
  OM_set_int(p, FACEPAIR_DEF_parms::auto_flagAttId, auto_flag);
  OM_set_int(p, FACEPAIR_parms::manual_update_statusAttId, manual_update_status);
  // Zero and negative values both mean that the face is not simple.
  FACEPAIR_DEF_set_simple_face(p, simple_face > 0);
  OM_set_int(p, FACEPAIR_parms::create_methodAttId, create_method);
  const tag_t part = CONTEXT_ask_work_part();
  Vorn::EXP_expression* distance = nullptr;
  Vorn::EXP_expression* angle = nullptr;
  // The distance tolerance is stored already scaled, and the build passes the expression's value
  // on unchanged.
  EXP_create_const(part, EXP_format_value(srfc1[0] * pxsfac[0]), &distance);
  EXP_create_const(part, EXP_format_value(srfc1[1]), &angle);
  OM_set_pointer(p, FACEPAIR_DEF_parms::distol_expAttId, distance);
  OM_set_pointer(p, FACEPAIR_DEF_parms::angtol_expAttId, angle);
  // Compared before the faces are promoted. If the defining faces lie on different bodies, the
  // first face of side 1 is referenced as given; side 2 is promoted throughout.
  const bool same_body = DefFeatureBodyOf(face1) == DefFeatureBodyOf(face2);
  AddSide(p, FACEPAIR_parms::side1AttId, side1, context, same_body);
  AddSide(p, FACEPAIR_parms::side2AttId, side2, context, true);
  if (context) {
    face1 = Promoted(face1, context);
    face2 = Promoted(face2, context);
  }
  // These references are taken after promotion, so they name the faces in the context, and the
  // build can resolve them there.
  OM_set_pointer(p, FACEPAIR_DEF_parms::defining_face1AttId, FREF_ask_fref_of_face(face1));
  OM_set_pointer(p, FACEPAIR_DEF_parms::defining_face2AttId, FREF_ask_fref_of_face(face2));
  // Has to come before the build, which reads everything through the record's parameters.
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, p);
  // A failed build or apply takes the part back to the creation's own mark
  // before raising: no half-made pair stays behind.
  int sheet = 0;
  if (FACEPAIR_DEF_create_body(record, 0, &sheet)) {
    CMERR_undo_and_delete_mark(&mark, kDefFeatureMark);
    ERROR_raise(kDefFeatureSource, __LINE__, FACEPAIR_ERR_no_geometry, "%s", "Unable to create Midsurface geometry");
  }
  // The apply step works from the record, so the sheet is attached to it first.
  FREC_set_tool_body(record, sheet);
  *status = BOOLEAN_new_body(record, 1);
  if (*status) {
    const int code = *status;
    CMERR_undo_and_delete_mark(&mark, kDefFeatureMark);
    ERROR_raise(kDefFeatureSource, __LINE__, code, "Error code %d from FACEPAIR_DEF_apply_feature", code);
  }
  // Only the mark goes; the new feature stays.
  UNDO_WB_delete_to_mark(mark, kDefFeatureMark);
  *frec = record;
  process_wb_board();
}

// The class id is the one the creation uses for its parameter object, so both have to keep naming
// the same class.
void FACEPAIR_DEF_init_method(void) {
  const int c = FACEPAIR_DEF_parms::ThisClassId;
  FMI_set_ask_exps(c, FACEPAIR_DEF_ask_exps);
  FMI_set_ask_parents(c, FACEPAIR_DEF_ask_parents);
  FMI_set_process_delete_links(c, FACEPAIR_DEF_delete_links);
  FMI_set_create_body(c, FACEPAIR_DEF_create_body);
  FMI_set_apply_feature(c, FACEPAIR_apply_feature);
  FMI_set_ask_name(c, FACEPAIR_DEF_name);
  FMA_set_can_be_copied(c, false);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, false);
}

}  // extern "C"
