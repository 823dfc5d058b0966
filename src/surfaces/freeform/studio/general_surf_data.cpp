// The studio surface's creation data record, its filling from a feature,
// the method, parameters and expressions derived from the numbers of
// sections and guides, the display grid counts and the delete callback.

#include <algorithm>
#include <cstring>
#include <vector>

#include "docshape/refit.h"
#include "document/es_grid.h"
#include "document/exp.h"
#include "document/part.h"
#include "docutil/px.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "foundry/referenced.h"
#include "laws/modl_refit.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/studio/studio.h"
#include "surfaces/freeform/studio/studio_internal.h"
#include "vorn/GENERAL_SURF_parms.h"
#include "vxengine/vx.h"

namespace general_surf {
namespace {

using P = Vorn::GENERAL_SURF_parms;

// Size of a tolerance text buffer with its terminator, so a text is cut after 1023 characters.
constexpr int kTextSize = 1024;

// An empty list gives null instead of a zero-sized block. The copy comes from the same memory pool
// that GENSURF_data_free returns it to, and T must be a plain type such as an integer or a
// pointer.
template <class T>
T* PoolCopy(const std::vector<T>& values) {
  if (values.empty()) return nullptr;
  auto* out = static_cast<T*>(SM_alloc(sizeof(T) * values.size()));
  for (size_t i = 0; i < values.size(); ++i) out[i] = values[i];
  return out;
}

// The contents go first, then the structure, which must therefore have been allocated from the
// pool as well.
void FreeSelection(CMP_profile_s* selection) {
  if (!selection) return;
  CMP_free_cmp_profile(selection);
  SM_free(selection);
}

// The count must match the allocated array, since the entries are freed by index before the array
// itself.
void FreeTexts(char** texts, int n) {
  if (!texts) return;
  for (int i = 0; i < n; ++i) SM_free(texts[i]);
  SM_free(texts);
}

// Part face entities of a side's constraint faces and of every face of its
// constraint bodies.
std::vector<int> SideFaces(const P* p, int side) {
  std::vector<int> faces;
  const int n_faces = OM_vask_array_length(p, SideFaceRefs(side));
  for (int i = 0; i < n_faces; ++i) {
    auto* fref = Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, SideFaceRefs(side), i);
    if (!fref) continue;
    int n = 0;
    Vorn::PoolArray<int> targets;
    FREF_ask_top_targets_of_fref_1(fref, &n, targets.out());
    int face = 0;
    // A reference may have several targets; the first that yields a face is taken and the rest are
    // not looked at. A reference that yields none adds nothing.
    for (int k = 0; k < n && !face; ++k) FREF_ask_face_of_fref_1(fref, 0, targets[k], &face);
    // The kernel face is translated to its entity in the part, which is the form the data record
    // carries.
    if (face) faces.push_back(static_cast<int>(pxlook(face)));
  }
  const int n_bodies = OM_vask_array_length(p, SideBodyRefs(side));
  for (int i = 0; i < n_bodies; ++i) {
    OM_object_t* bref = OM_ask_pointer_elem(p, SideBodyRefs(side), i);
    const int body = bref ? BREF_ask_kvtag_of_bref(bref) : 0;
    if (!body) continue;
    int n = 0;
    int* body_faces = nullptr;
    // A body whose faces cannot be read is skipped, and the other bodies are still collected.
    if (VX_BODY_ask_faces(body, &n, &body_faces) != 0) continue;
    for (int k = 0; k < n; ++k) faces.push_back(static_cast<int>(pxlook(body_faces[k])));
    // The array was allocated by the kernel and so goes back through the kernel's own free call.
    VX_MEMORY_free(body_faces);
  }
  return faces;
}

// In mode 1 the caller's counts are used, because the profiles may not be stored yet; in other
// modes the stored profiles are counted and counts may be null.
int Sections(const P* p, const int counts[2], int mode) { return mode == 1 ? counts[0] : skin::SectionCount(p); }
int Guides(const P* p, const int counts[2], int mode) { return mode == 1 ? counts[1] : skin::GuideCount(p); }

// The alignment code a, the parameter-alignment flag c and the further
// option e of the option integers (two- or three-element form).
struct Alignment {
  int a = 2, c = 0, e = 0;
  bool three = false;
};

Alignment AlignmentOf(const P* p) {
  Alignment al;
  const int n = OM_vask_array_length(p, P::idataAttId);
  // In the three-element form the first integer is the code itself, and the flag follows from it:
  // code 1 gives flag 1, other codes 0.
  if (n == 3) {
    al.three = true;
    al.a = OM_ask_int_elem(p, P::idataAttId, 0);
    al.c = al.a == 1 ? 1 : 0;
    al.e = OM_ask_int_elem(p, P::idataAttId, 2);
  } else {
    // In the shorter form the first integer is the flag: 1 leads to code 1, 0 leads to code 2, and
    // e keeps its 0.
    al.c = OM_ask_int_elem(p, P::idataAttId, 0);
    al.a = al.c ? 1 : 2;
  }
  return al;
}

// A side beyond the stored types counts as unconstrained, with type 0.
int ConstraintType(const P* p, int side) {
  return side < OM_vask_array_length(p, P::ctypeAttId) ? OM_ask_int_elem(p, P::ctypeAttId, side) : 0;
}

// Derives the parameter integers from the method, the counts and the stored alignment and
// constraint types. Entries not set below stay 0, as do those of a method without a case.
std::vector<int> ParamsFor(const P* p, int method, int sections, int guides) {
  const Alignment al = AlignmentOf(p);
  std::vector<int> v(static_cast<size_t>(std::max(SKIN_ask_param_size(method), 0)), 0);
  // An index beyond the size given for the method is ignored, so the cases can write without
  // checking the length.
  const auto put = [&v](size_t i, int value) {
    if (i < v.size()) v[i] = value;
  };
  const int a_or_flag = al.three ? al.a : (al.c ? 1 : 2);
  switch (method) {
    case 2:
      // Gives 11 with parameter alignment and 1 without.
      put(0, 10 * al.c + 1);
      break;
    case 3: {
      put(0, a_or_flag);
      put(1, 10 * al.c + 2);
      put(2, al.three && al.a == 6 ? (al.e ? 1 : 2) : 2);
      // The constraint types at the two ends count like extra sections. Two sections with types 1
      // and 0 give n = 3 and the value 2; four unconstrained sections give 3; six give 5.
      const int n = sections + ConstraintType(p, 0) + ConstraintType(p, 1);
      put(3, n <= 3 ? n - 1 : (n <= 5 ? 3 : 5));
      break;
    }
    case 1: {
      put(0, a_or_flag);
      // The two-element form reuses the code 1 or 2 directly. In the three-element form code 6 is
      // decided by e: 2 gives 2, anything else gives 1.
      int fit = a_or_flag;
      if (al.three) {
        if (al.a == 6)
          fit = al.e == 2 ? 2 : 1;
        else if (al.a == 1)
          fit = 1;
        else if (al.a == 2)
          fit = 2;
        else
          fit = 0;  // not given for other alignment codes
      }
      put(1, fit);
      put(2, 1);
      // With a single guide the last two entries are 4 and 1; with two or more both are 0.
      put(3, guides < 2 ? 4 : 0);
      put(4, guides < 2 ? 1 : 0);
      break;
    }
    default:
      break;
  }
  return v;
}

// Adapter for the owning holder, which passes the pointer by value, whereas GENSURF_data_free
// wants its address in order to null it.
void DataFree(GENSURF_data_t* d) {
  GENSURF_data_t* held = d;
  GENSURF_data_free(&held);
}

}  // namespace
}  // namespace general_surf

extern "C" {

void GENSURF_data_init(GENSURF_data_t* data) {
  if (!data) return;
  *data = GENSURF_data_t{};
}

// Frees the record with what it owns and nulls the caller's pointer, so a second call does
// nothing. The record itself must come from the pool.
void GENSURF_data_free(GENSURF_data_t** data) {
  if (!data || !*data) return;
  GENSURF_data_t* d = *data;
  general_surf::FreeSelection(d->sections_cmp);
  general_surf::FreeSelection(d->guides_cmp);
  // Just the arrays of pointers are freed; the profiles they name belong to the feature.
  SM_free(d->sections);
  SM_free(d->guides);
  for (int k = 0; k < 4; ++k) {
    SM_free(d->side_items[k]);
    SM_free(d->side_bodies[k]);
  }
  // Three tolerance texts and eight range texts are the fixed sizes, so whoever fills the record
  // must allocate arrays of these lengths.
  general_surf::FreeTexts(d->tol_texts, 3);
  general_surf::FreeTexts(d->range_texts, 8);
  SM_free(d->idata);
  if (d->rebuild_data) REBUILD_init_api_data(1, &d->rebuild_data);
  SM_free(d);
  *data = nullptr;
}

// Returns 0 also when the record is no studio surface, so callers have to test *out and not the
// result. On success the caller owns the data and releases it with GENSURF_data_free.
int GENERAL_SURF_populate_parms(Vorn::FEATURE_RECORD* record, GENSURF_data_t** out) {
  using general_surf::P;
  if (!out) return 0;
  *out = nullptr;
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms_of_frec(record) : nullptr;
  if (!parms || !OM_is_subclass(OM_ask_object_class(parms), Vorn::GENERAL_SURF_parmsClassId)) return 0;
  const auto* p = static_cast<const P*>(static_cast<Vorn::OM::Object*>(parms));
  // Freed whole when a read raises.
  Vorn::Owned<GENSURF_data_t, general_surf::DataFree> data(
      static_cast<GENSURF_data_t*>(SM_alloc(sizeof(GENSURF_data_t))));
  GENSURF_data_t* d = data.get();
  // Fresh pool memory is not cleared. The fields must be empty before the first read that can
  // raise, or the holder would free stray pointers.
  GENSURF_data_init(d);
  d->tol_texts = static_cast<char**>(SM_calloc(3, sizeof(char*)));
  for (int i = 0; i < 3; ++i) {
    d->tol_texts[i] = static_cast<char*>(SM_calloc(general_surf::kTextSize, 1));
    auto* exp = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, P::tolAttId, i);
    const char* text = exp ? EXP_ask_exp_str_of_exp(exp) : nullptr;
    // The buffer is zeroed and its last byte is left out of the copy, so even a text that is cut
    // stays terminated.
    if (text) std::strncpy(d->tol_texts[i], text, general_surf::kTextSize - 1);
  }
  d->section_count = skin::SectionCount(p);
  std::vector<Vorn::CM_profile*> sections, guides;
  for (int i = 0; i < d->section_count; ++i) sections.push_back(skin::Section(p, i));
  d->sections = general_surf::PoolCopy(sections);
  d->guide_count = skin::GuideCount(p);
  for (int i = 0; i < d->guide_count; ++i) guides.push_back(skin::Guide(p, i));
  d->guides = general_surf::PoolCopy(guides);
  for (int k = 0; k < 4; ++k) d->ctype[k] = OM_ask_int_elem(p, P::ctypeAttId, k);
  // Decides between the two forms: with collectors a side has its tag as the first item and a
  // count of 0, without them its faces are gathered from the references.
  const bool collectors = OM_vask_array_length(p, P::constraint_collectorsAttId) > 0;
  for (int k = 0; k < 4; ++k) {
    // Each side's collector tag in a block of its own (0 without collectors).
    d->side_items[k] = static_cast<int*>(SM_calloc(1, sizeof(int)));
    if (collectors) {
      d->side_items[k][0] = static_cast<int>(OM_ask_tag_elem(p, P::constraint_collectorsAttId, k));
    } else {
      const std::vector<int> faces = general_surf::SideFaces(p, k);
      d->side_count[k] = static_cast<int>(faces.size());
      d->side_bodies[k] = general_surf::PoolCopy(faces);
    }
  }
  // Room for up to three stored integers and a fourth that is derived from the sense below;
  // entries that are not stored stay 0.
  d->idata = static_cast<int*>(SM_calloc(4, sizeof(int)));
  const int n_idata = OM_vask_array_length(p, P::idataAttId);
  for (int i = 0; i < std::min(n_idata, 3); ++i) d->idata[i] = OM_ask_int_elem(p, P::idataAttId, i);
  // The two-element form stores a flag, which is changed here to the alignment code: 1 stays 1 and
  // 0 becomes 2.
  if (n_idata == 2) d->idata[0] = d->idata[0] ? 1 : 2;
  // The reverse of what studio_surface_write_parms does: a set solid bit gives 0, a cleared one
  // gives 1.
  d->idata[3] = (skin::Sense(p) & 0x0002) ? 0 : 1;
  if (p->do_refit) MODL_refit_populate_parm(reinterpret_cast<Vorn::MODL_refit_data*>(p->do_refit), &d->rebuild_data);
  *out = data.release();
  return 0;
}

void studio_surface_set_method(int mode, const int counts[2], Vorn::GENERAL_SURF_parms* parms) {
  if (!parms) return;
  const int s = general_surf::Sections(parms, counts, mode), g = general_surf::Guides(parms, counts, mode);
  const int method = g == 0 ? 3 : (g == 1 || s == 1 ? 1 : 2);
  // Written just when it differs, so an unchanged method does not touch the object.
  if (parms->method != method) OM_set_int(parms, Vorn::GENERAL_SURF_parms::methodAttId, method);
}

// The method, the constraint types and the option integers must be stored beforehand, since the
// values are derived from them.
void studio_surface_set_params(int mode, const int counts[2], Vorn::GENERAL_SURF_parms* parms) {
  using general_surf::P;
  if (!parms) return;
  if (mode != 1) OM_set_array_length(parms, P::paramsAttId, 0);
  const std::vector<int> values = general_surf::ParamsFor(
      parms, parms->method, general_surf::Sections(parms, counts, mode), general_surf::Guides(parms, counts, mode));
  OM_set_array_length(parms, P::paramsAttId, static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) OM_set_int_elem(parms, P::paramsAttId, static_cast<int>(i), values[i]);
}

// Mode 2 first removes the old expressions, other modes assume there are none. After a failure in
// mode 2 the old ones are already gone, so an edit needs an undo mark around it.
void studio_surface_set_exps(int mode, Vorn::GENERAL_SURF_parms* parms, int* error) {
  using general_surf::P;
  if (error) *error = 0;
  if (!parms) return;
  if (mode == 2) {
    const int n = OM_vask_array_length(parms, P::expsAttId);
    for (int i = 0; i < n; ++i) {
      auto* exp = Vorn::OM::AskPointerElemAs<EXP_expression_t>(parms, P::expsAttId, i);
      if (!exp) continue;
      // The slot is cleared before the expression is deleted, so the array does not hold a pointer
      // to a deleted object.
      OM_set_pointer_elem(parms, P::expsAttId, i, nullptr);
      EXP_delete_exp(exp);
    }
    OM_set_array_length(parms, P::expsAttId, 0);
  }
  const int method = parms->method;
  const int size = std::max(SKIN_ask_exp_size(method), 0);
  // Method 2 gets an array of the right length but no expressions in it, which is why readers of
  // this array test for null.
  if (method == 2) {
    OM_set_array_length(parms, P::expsAttId, size);
    return;
  }
  static const double swept[8] = {0, 0, 0, 1, 1, 1, 0, 0};
  std::vector<EXP_expression_t*> made;
  for (int i = 0; i < size; ++i) {
    // With method 1 the fourth to sixth expressions start at 1 and the others at 0; other methods
    // start at 0 throughout.
    const double value = method == 1 && i < 8 ? swept[i] : 0.0;
    EXP_expression_t* exp = nullptr;
    const int code = EXP_create_const(CONTEXT_ask_work_part(), EXP_format_value(value), &exp);
    if (code != 0) {
      // Nothing is written: the expressions made so far go again.
      for (EXP_expression_t* e : made) EXP_delete_exp(e);
      if (error) *error = code;
      return;
    }
    made.push_back(exp);
  }
  OM_set_array_length(parms, P::expsAttId, size);
  for (int i = 0; i < size; ++i) OM_set_pointer_elem(parms, P::expsAttId, i, made[static_cast<size_t>(i)]);
}

void studio_surface_set_grid_counts(int body, const int counts[2]) {
  // One positive count is enough to go on; with neither there is nothing worth writing.
  if (!body || !counts || (counts[0] <= 0 && counts[1] <= 0)) return;
  const tag_t entity = pxlook(body);
  if (!entity) return;
  int u = 0, v = 0;
  // Counts are written just where both read as 0. A body that already has a count, or whose counts
  // cannot be read, is left as it is.
  if (ES_read_grid_counts(entity, &u, &v) != 0 || u != 0 || v != 0) return;
  ES_write_grid_counts(entity, counts[0], counts[1]);
}

int studio_surface_delete(Vorn::FEATURE_RECORD* record) {
  // The links are dealt with while the record still exists; the deletion has to come second.
  SKIN_fix_up_usedby_links(2, record);
  SKIN_delete_feature_record(1, true, record);
  return 0;
}

}  // extern "C"
