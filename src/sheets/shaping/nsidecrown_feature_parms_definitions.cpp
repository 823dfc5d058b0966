// The n-sided surface feature's parameters: names, tolerances, navigator
// folders, labelling of its sheet, and its feature methods.

#include <algorithm>
#include <cmath>
#include <vector>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featureapp/pem_ls.h"
#include "featurebase/fmi.h"
#include "featurebase/pattern_support.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/curve_sampling.h"
#include "reckon/law_fit.h"
#include "sheets/shaping/nsidecrown.h"
#include "sheets/shaping/nsidecrown_methods.h"
#include "sheets/shaping/overcrown_methods.h"
#include "vorn/NSIDECROWN_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace nsidecrown_definitions {
namespace {

using P = Vorn::NSIDECROWN_feature_parms;

P* ParmsOf(Vorn::FEATURE_RECORD* frec) { return frec ? Vorn::OM::ObjectAs<P>(FREC_ask_parms(frec)) : nullptr; }

// Element 0 is the distance tolerance and element 1 the angular one, the order in which AskExps
// names them. The result can be null, and the users of element 0 below allow for that.
Vorn::EXP_expression* Tolerance(const P* p, int i) {
  return Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, P::tolerance_expAttId, i);
}

// A face or edge with its place along the curve; ties keep the kernel's order.
struct Keyed {
  double key;
  int index;
  int tag;
};

void SortKeyed(std::vector<Keyed>* keyed) {
  // std::sort does not keep equal keys in place, so without the index two faces at the same
  // parameter could come out in either order and swap labels. Keys 0.5, 0.2, 0.5 at indices 0, 1,
  // 2 give the order 1, 0, 2.
  std::sort(keyed->begin(), keyed->end(),
            [](const Keyed& a, const Keyed& b) { return a.key < b.key || (a.key == b.key && a.index < b.index); });
}

std::vector<int> Array(int n, int* values) { return std::vector<int>(values, values + n); }

std::vector<int> FacesOf(int body) {
  int n = 0;
  Vorn::KernelArray<int> a;
  if (VX_BODY_ask_faces(body, &n, a.out()) != 0) return {};
  return Array(n, a.get());
}

bool Laminar(int edge) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  // Laminar means that exactly one face uses the edge, so it lies on the sheet's border. An edge
  // shared by two faces gives n == 2 and false, and so does a kernel error.
  return VX_EDGE_ask_faces(edge, &n, faces.out()) == 0 && n == 1;
}

bool EdgeMid(int edge, double point[3]) {
  int curve = 0;
  VX_INTERVAL_s interval{};
  if (VX_EDGE_ask_curve(edge, &curve) != 0 || !curve || VX_EDGE_find_interval(edge, &interval) != 0) return false;
  VX_VECTOR_s p{};
  // The middle of the interval is taken by parameter, not by length; an interval from 2 to 6 is
  // evaluated at 4. That keeps the point away from the ends, where an edge meets its neighbours
  // and its side would be ambiguous.
  if (VX_CURVE_eval(curve, (interval.low + interval.high) / 2, 0, &p) != 0) return false;
  point[0] = p.x;
  point[1] = p.y;
  point[2] = p.z;
  return true;
}

// The curve parameter nearest a kernel point (kernel units).
double ParameterOf(const OZ_CURVE_struct_s* curve, const std::vector<double>& samples, const double kernel_point[3]) {
  double point[3], t = curve->range[0], foot[3];
  // The point is scaled into the curve's units before the search, or distances would mix two unit
  // systems. The samples hold four doubles apiece, hence the division by 4 below: 40 doubles are
  // 10 samples.
  for (int k = 0; k < 3; ++k) point[k] = kernel_point[k] * pxsfac[1];
  em0156(curve, samples.data(), static_cast<int>(samples.size() / 4), point, &t, foot);
  return t;
}

// Labels the sheet's faces (in the curve's order) and their laminar edges.
int Label(Vorn::FEATURE_RECORD* frec, int body, const OZ_CURVE_struct_s* curve, bool by_curve, int mode) {
  P* p = ParmsOf(frec);
  const int v = p ? OM_ask_byte(p, P::algorithm_versionAttId) : 90;
  std::vector<int> faces = FacesOf(body);
  // A nonzero answer from this function travels back through NSIDECROWN_cre_body_with_label to
  // CreateBody, which then deletes the new body.
  if (faces.empty()) return 1;
  std::vector<double> samples;
  // Up to version 89, without a trim curve, the samples stay empty and the faces keep the kernel's
  // order. Moving this limit would renumber the faces of existing features.
  if (by_curve || v > 89) {
    double* s = nullptr;
    int n = 0;
    if (!curve || em0152(curve, curve->range, &s, &n) != 0) return 1;
    samples.assign(s, s + 4 * n);
    SM_free(s);
  }
  if (faces.size() > 1 && !samples.empty()) {
    std::vector<Keyed> keyed;
    for (int f : faces) {
      int surf = 0;
      double at[3] = {0, 0, 0};
      VX_UVBOX_s box{};
      // The point at the start of u, half way along v.
      if (VX_FACE_ask_surf(f, &surf) == 0 && VX_FACE_find_uvbox(f, &box) == 0)
        KI_enpops(surf, box.param[0], (box.param[1] + box.param[3]) / 2, 0, 0, 0, at);
      keyed.push_back({ParameterOf(curve, samples, at), static_cast<int>(keyed.size()), f});
    }
    SortKeyed(&keyed);
    for (size_t i = 0; i < faces.size(); ++i) faces[i] = keyed[i].tag;
  }
  // Face labels count from 1 in the order reached above. The edge labels below carry the same face
  // number, so the order of faces must not change after this loop.
  for (size_t i = 0; i < faces.size(); ++i) {
    const FREF_face_label_s_t label{frec, static_cast<int>(i) + 1, 0};
    FREF_set_face_label_of_face(faces[i], &label);
  }
  // Bit 2 of the record version decides whether edges are labelled. Mode 0 or 1 sets it and goes
  // on to the edges. With a higher mode, a record that lacks the bit stops here with face labels
  // only, and one that has it goes on with its version unchanged.
  if (FREC_ask_frec_version(frec) & 2) {
    if (mode <= 1) FREC_set_frec_version(frec, 2);
  } else if (mode > 1) {
    return 0;
  } else {
    FREC_set_frec_version(frec, 2);
  }
  int result = 0;
  for (size_t i = 0; i < faces.size(); ++i) {
    int n = 0;
    Vorn::KernelArray<int> edges;
    if (VX_FACE_ask_edges(faces[i], &n, edges.out()) != 0) continue;
    std::vector<Keyed> keyed;
    int surf = 0;
    VX_UVBOX_s box{};
    const bool have_box = VX_FACE_ask_surf(faces[i], &surf) == 0 && VX_FACE_find_uvbox(faces[i], &box) == 0;
    for (int k = 0; k < n; ++k) {
      const int e = edges.get()[k];
      const bool laminar = Laminar(e);
      double mid[3];
      const bool has_mid = EdgeMid(e, mid);
      if (by_curve) {
        // A laminar edge is keyed by its midpoint's place on the curve. One without a midpoint
        // gets 10000 + 10k, so edge 3 has key 10030 and follows edges with parameters below 10000.
        // Inner edges enter with tag 0 and are passed over when the labels are given out.
        keyed.push_back({laminar && has_mid ? ParameterOf(curve, samples, mid) : 10000.0 + 10.0 * k, k, laminar ? e : 0});
        continue;
      }
      if (!laminar) continue;
      double u = 0, w = 0;
      int edge_label = 0;
      if (has_mid && have_box && KI_enpaps(surf, mid, &u, &w) == 0) {
        // The midpoint is scaled to 0..1 over the face's box, and 1e-300 keeps a box of no width
        // from dividing by zero. For u from 0 to 10, a midpoint at u = 9.995 gives su = 0.9995,
        // within 0.001 of 1, so the edge gets -4. The u sides are tested before the v sides.
        const double su = (u - box.param[0]) / std::max(box.param[2] - box.param[0], 1e-300);
        const double sv = (w - box.param[1]) / std::max(box.param[3] - box.param[1], 1e-300);
        if (std::fabs(su) < 0.001) edge_label = -3;
        else if (std::fabs(su - 1) < 0.001) edge_label = -4;
        else if (std::fabs(sv) < 0.001) edge_label = -1;
        else if (std::fabs(sv - 1) < 0.001) edge_label = -2;
      }
      // An edge on none of the four sides, or whose surface parameters could not be found, stays
      // unlabelled. The loop still labels the rest, but the error is returned at the end.
      if (!edge_label) {
        result = NSIDECROWN_ERR_edge_label;
        continue;
      }
      const EREF_edge_label_s_t label{frec, frec, static_cast<int>(i) + 1, edge_label, 0};
      EREF_set_edge_label_of_edge(e, &label);
    }
    if (by_curve) {
      SortKeyed(&keyed);
      // Labels run -1, -2, -3 along the curve and step down only for laminar edges, so inner edges
      // leave no gaps. The count starts afresh on the next face, and the face number in the label
      // tells equal edge numbers apart.
      int next = -1;
      for (const Keyed& k : keyed) {
        if (!k.tag) continue;
        const EREF_edge_label_s_t label{frec, frec, static_cast<int>(i) + 1, next--, 0};
        EREF_set_edge_label_of_edge(k.tag, &label);
      }
    }
  }
  return result;
}

int CreateBody(Vorn::FEATURE_RECORD* frec, int mode, int* body) {
  *body = 0;
  // A suppressed feature succeeds without a body, so code 0 with body 0 means there is nothing to
  // build, not a failure.
  if (SUP_is_feature_suppressed(frec) && !SUP_is_edu_suppressed_frec(frec)) return 0;
  P* p = ParmsOf(frec);
  if (!p) return NSIDECROWN_ERR_no_body;
  Vorn::CurveFitVersionGuard fit;
  const int v = OM_ask_byte(p, P::algorithm_versionAttId);
  if (v >= 75) fit.RaiseTo(v);
  NCROWN_data_t* data = nullptr;
  int error = 0;
  NSIDECROWN_populate_parm(frec, &data, &error);
  // An error can come after the record was allocated, so it is freed on this path too;
  // NSIDECROWN_free_data accepts null.
  if (error) {
    NSIDECROWN_free_data(data);
    return error;
  }
  int made = 0;
  const int code = NSIDECROWN_cre_body_with_label(frec, data, mode, &made);
  NSIDECROWN_free_data(data);
  // Labelling can fail once the body exists, which gives both a code and a body. The body is then
  // deleted, and the caller gets NSIDECROWN_ERR_no_body whatever the code was.
  if (code || !made) {
    if (made) Vorn::DeleteScratchEntity(made);
    return NSIDECROWN_ERR_no_body;
  }
  // The feature core makes it the tool body, deleting the one it replaces.
  *body = made;
  return 0;
}

int AskName(Vorn::FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("NSIDED_SURFACE");
  return 0;
}

std::vector<Vorn::CM_profile*> Profiles(const P* p) {
  std::vector<Vorn::CM_profile*> out;
  if (auto* s = Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, P::spine_curveAttId)) out.push_back(s);
  if (auto* l = Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, P::loop_curveAttId)) out.push_back(l);
  for (int i = 0; i < OM_vask_array_length(p, P::control_curvesAttId); ++i)
    if (auto* c = Vorn::OM::AskPointerElemAs<Vorn::CM_profile>(p, P::control_curvesAttId, i)) out.push_back(c);
  return out;
}

std::vector<Vorn::FACE_REFERENCE*> TangentRefs(const P* p) {
  std::vector<Vorn::FACE_REFERENCE*> out;
  for (int i = 0; i < OM_vask_array_length(p, P::tangent_facesAttId); ++i)
    if (auto* f = Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, P::tangent_facesAttId, i)) out.push_back(f);
  return out;
}

int AskParents(Vorn::FEATURE_RECORD* frec, int, Vorn::OM::Set* parents) {
  P* p = ParmsOf(frec);
  if (!p || !parents) return 0;
  for (Vorn::FACE_REFERENCE* f : TangentRefs(p)) {
    OM_insert_into_set(parents, f);
    if (Vorn::FEATURE_RECORD* owner = FREF_ask_frec_of_fref(f)) OM_insert_into_set(parents, owner);
  }
  for (Vorn::CM_profile* profile : Profiles(p)) MODL_law_cmp_dependency(profile, 0, parents);
  return 0;
}

int DeleteLinks(Vorn::FEATURE_RECORD* frec, bool, Vorn::OM::Set* deleted) {
  P* p = ParmsOf(frec);
  if (!p || !deleted || OM_is_member_of_set(deleted, frec->GetTag())) return 0;
  // One deleted input is enough. The feature then puts itself in the set, so that it goes together
  // with the faces or curves it was built on.
  bool hit = false;
  for (Vorn::FACE_REFERENCE* f : TangentRefs(p)) hit = hit || OM_is_member_of_set(deleted, OM_ask_object_tag(f));
  for (Vorn::CM_profile* profile : Profiles(p)) hit = hit || MODL_law_is_cmp_dep_del(profile, 1, deleted) != 0;
  if (hit) OM_insert_into_set(deleted, frec);
  return 0;
}

int Delete(Vorn::FEATURE_RECORD* frec) {
  P* p = ParmsOf(frec);
  if (!p) return 0;
  OM_set_array_length(p, P::tangent_facesAttId, 0);
  // The profiles are gathered first because Profiles reads the attributes cleared next. Those are
  // cleared before the profiles are deleted, so the parameters do not point at deleted objects.
  std::vector<Vorn::CM_profile*> profiles = Profiles(p);
  OM_set_pointer(p, P::spine_curveAttId, nullptr);
  OM_set_pointer(p, P::loop_curveAttId, nullptr);
  OM_set_array_length(p, P::control_curvesAttId, 0);
  for (Vorn::CM_profile* profile : profiles) {
    CMP_fix_up_links(CMP_link_detach, frec, profile);
    CMP_delete_profile_and_collectors(2, frec, profile);
  }
  OM_set_tag(p, P::tangent_face_collectorAttId, 0);
  for (int i = 0; i < 2; ++i) OM_set_pointer_elem(p, P::tolerance_expAttId, i, nullptr);
  return 0;
}

int AskExps(Vorn::FEATURE_RECORD* frec, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  P* p = ParmsOf(frec);
  if (!p) return 0;
  static const char* const kNames[2] = {"Dis_Tolerance", "Ang_Tolerance"};
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(2 * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(2 * sizeof(char*)));
  // An entry of exps may be null when the feature lacks that expression; the name is still given
  // and the count stays 2.
  for (int i = 0; i < 2; ++i) {
    (*exps)[i] = Tolerance(p, i);
    (*names)[i] = SM_string_copy(kNames[i]);
  }
  *count = 2;
  return 0;
}

void Folder(Vorn::OM::Object* node, const char* label, const char* key, const std::vector<Vorn::OM::Object*>& objects) {
  if (objects.empty()) return;
  if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, label, key))
    PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(objects.size()),
                                  const_cast<Vorn::OM::Object**>(objects.data()));
}

void Inputs(Vorn::CM_profile* profile, Vorn::FEATURE_RECORD* frec, std::vector<Vorn::OM::Object*>* out) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  CMP_ask_profile_inputs(profile, frec, &n, tags.out());
  for (int i = 0; i < n; ++i)
    if (Vorn::OM::Object* o = TAG_ask_pointer_of_tag(tags.get()[i])) out->push_back(o);
}

}  // namespace
}  // namespace nsidecrown_definitions

namespace Vorn {

char* NSIDECROWN_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.NSidedSurface"); }

void NSIDECROWN_feature_parms::ask_icon(const char** icon) {
  if (icon) *icon = "n_sided";
}

// The sheet's faces and edges are labelled by index.
int NSIDECROWN_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  return scheme && *scheme ? (*scheme)->PopulateGenericIndexBasedLS(this, true) : 0;
}

void NSIDECROWN_feature_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 1; }

char* NSIDECROWN_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("N-Sided Surface"); }

bool NSIDECROWN_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  EXP_expression* e = nsidecrown_definitions::Tolerance(this, 0);
  *tolerance = e ? EXP_ask_value_of_exp(e) : 0.0;
  return true;
}

bool NSIDECROWN_feature_parms::update_distance_tolerance(double tolerance) {
  if (EXP_expression* e = nsidecrown_definitions::Tolerance(this, 0))
    EXP_edit_exp(CONTEXT_ask_work_part(), e, EXP_format_value(tolerance));
  return true;
}

bool NSIDECROWN_feature_parms::SetNoHistory() {
  // Clearing these two fields also lets UiParents in nsidecrown_methods build its own parent list
  // from version 60 on; while either is set, it uses the base class's list.
  OM_set_byte(this, marrow_algorithmAttId, 0);
  OM_set_array_length(this, marrow_brefAttId, 0);
  return FEATURE_PARMS::SetNoHistory();
}

void NSIDECROWN_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  using namespace nsidecrown_definitions;
  if (!node) return;
  FEATURE_RECORD* frec = OM::ObjectAs<FEATURE_RECORD>(OM_ask_owner(this));
  std::vector<OM::Object*> boundary;
  if (auto* loop = OM::AskPointerAs<CM_profile>(this, loop_curveAttId)) Inputs(loop, frec, &boundary);
  for (int i = 0; i < OM_vask_array_length(this, control_curvesAttId); ++i)
    if (auto* c = OM::AskPointerElemAs<CM_profile>(this, control_curvesAttId, i)) Inputs(c, frec, &boundary);
  Folder(node, "Boundary Curves", "n_sided_sel_bound_lc", boundary);
  std::vector<OM::Object*> faces;
  for (FACE_REFERENCE* f : TangentRefs(this)) faces.push_back(f);
  Folder(node, "Boundary Faces", "n_sided_sel_bound_constr_lc", faces);
  std::vector<OM::Object*> spine;
  if (auto* s = OM::AskPointerAs<CM_profile>(this, spine_curveAttId)) Inputs(s, frec, &spine);
  Folder(node, "V Orientation Spine", "n_sided_sel_v_direction_lc", spine);
  if (OM::Object* dir = smart_dir ? TAG_ask_pointer_of_tag(smart_dir) : nullptr)
    Folder(node, "V Orientation Vector", "n_sided_sel_v_direction_lc", {dir});
}

}  // namespace Vorn

extern "C" {

int NSIDECROWN_cre_body_with_label(Vorn::FEATURE_RECORD* frec, NCROWN_data_t* data, int mode, int* body) {
  *body = 0;
  int trimmed = 0;
  OZ_CURVE_struct_s* trim = nullptr;
  const int code = NSIDECROWN_cre_kv_body(data, body, &trimmed, &trim);
  Vorn::CurveRecord trim_curve(trim);
  if (code || !*body || !frec) return code;
  // The trim curve orders the labels only for a trimmed sheet of method 0 with i_values[4] set,
  // and edges are then numbered along it. Otherwise the loop curve serves for the faces, and edges
  // are labelled by the side of the face they lie on.
  const bool by_curve = trimmed && trim && data->create_method == 0 && data->i_values[4] != 0;
  const OZ_CURVE_struct_s* curve = by_curve ? trim : data->loop_curve;
  return nsidecrown_definitions::Label(frec, *body, curve, by_curve, mode);
}

void NSIDECROWN_init_method(void) {
  using namespace nsidecrown_definitions;
  // The callbacks are tied to this one class id, including the three that
  // nsidecrown_methods::Register adds, so this must run before the feature core can build or
  // delete such a feature.
  const int c = P::ThisClassId;
  FMI_set_create_body(c, CreateBody);
  FMI_set_apply_feature(c, overcrown_methods_callback);
  FMI_set_ask_name(c, AskName);
  FMI_set_ask_parents(c, AskParents);
  FMI_set_process_delete_links(c, DeleteLinks);
  FMI_set_delete(c, Delete);
  FMI_set_ask_exps(c, AskExps);
  nsidecrown_methods::Register(c);
  FMA_set_can_be_instanced(c, false);
  FMA_set_can_be_converted(c, true);
  FMA_set_use_new_recreate(c, true);
}

}  // extern "C"
