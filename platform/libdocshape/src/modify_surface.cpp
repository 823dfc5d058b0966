// Kernel bodies of B-surface data, the modify-surface record, the snip
// surface feature and plain body features of a surface.

#include "docshape/modify_surface.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "class_registration.h"
#include "docutil/bsurface.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/board.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "reckon/bsurface_face.h"
#include "reckon/bsurface_knots.h"
#include "reckon/bsurface_ops.h"
#include "vxengine/vx.h"
#include "vxengine/vx_surface_extend.h"
#include "vxengine/vx_owners.h"

namespace Vorn {

// Cuts a region out of a face's surface and keeps the result as a feature that can be rebuilt.
// Snip data passes through Usable and Region, which supplies a parameter box, and WriteRegion
// stores that box with a face reference in a MODIFYSRF_parms record. On update SnipBody reads them
// back, takes the face's present surface, cuts it with Snipped and makes a sheet. The rest builds
// sheets from B-surface data, replaces the surface of a face and wraps a bare sheet in a feature.
// Most entry points return a code, 0 for success, and copy it to an optional argument.
int MODIFYSRF_parmsClassId = 0;
// Both names refer to the same integer, so the tables below can take its address.
int& MODIFYSRF_parms::ThisClassId = MODIFYSRF_parmsClassId;
OM::AttributeId MODIFYSRF_parms::kindAttId, MODIFYSRF_parms::faceAttId, MODIFYSRF_parms::u0AttId,
    MODIFYSRF_parms::u1AttId, MODIFYSRF_parms::v0AttId, MODIFYSRF_parms::v1AttId;

OM::Object* MODIFYSRF_parms::Create(void* memory, int type, void* context) {
  // The object is built in storage the caller supplies; without storage there is no object.
  return memory ? ::new (memory) MODIFYSRF_parms(type, context) : nullptr;
}

namespace {

const char* const kModifySchema[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned kModifySchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// An entry added here also needs the count of 6 in the registration below raised, as well as its
// id defined above.
const OM::ClassAttributeStruct kModifyAtts[] = {
    OM::MemberAttribute(&MODIFYSRF_parmsClassId, &MODIFYSRF_parms::kindAttId, "kind", 581,
                        offsetof(MODIFYSRF_parms, kind), 0, OM::AttTypeInt, 0),
    OM::MemberAttribute(&MODIFYSRF_parmsClassId, &MODIFYSRF_parms::faceAttId, "face", 582,
                        offsetof(MODIFYSRF_parms, face), OM::AttFlagTwoWay, OM::AttTypeTag, 0),
    OM::MemberAttribute(&MODIFYSRF_parmsClassId, &MODIFYSRF_parms::u0AttId, "u0", 583, offsetof(MODIFYSRF_parms, u0),
                        0, OM::AttTypeDouble, 0),
    OM::MemberAttribute(&MODIFYSRF_parmsClassId, &MODIFYSRF_parms::u1AttId, "u1", 584, offsetof(MODIFYSRF_parms, u1),
                        0, OM::AttTypeDouble, 0),
    OM::MemberAttribute(&MODIFYSRF_parmsClassId, &MODIFYSRF_parms::v0AttId, "v0", 585, offsetof(MODIFYSRF_parms, v0),
                        0, OM::AttTypeDouble, 0),
    OM::MemberAttribute(&MODIFYSRF_parmsClassId, &MODIFYSRF_parms::v1AttId, "v1", 586, offsetof(MODIFYSRF_parms, v1),
                        0, OM::AttTypeDouble, 0),
};
#pragma GCC diagnostic pop

// Constructed when the library loads.
const DocShape::ClassRegistration g_modify_registration(
    OM::PlatformClass{"Vorn::MODIFYSRF_parms", &MODIFYSRF_parmsClassId, 580, OM::ClassFlagSubObject, 6, kModifyAtts,
                      "Vorn::FEATURE_PARMS", MODIFYSRF_parms::Create, MODIFYSRF_parms::Size},
    kModifySchema, kModifySchemaVersion);

// The face's surface over the box, as B-surface data (part units); null
// when the face has none.
BSURF_DATA* Snipped(const BSURF_DATA& whole, const double range[4]) {
  Owned<SURF, evsrff> surf(SURF_create_bsurf(em4350(&whole, whole.order_u, whole.order_v)));
  if (!surf) return nullptr;
  // em4341 gets a local copy, so the caller's range cannot change.
  double box[4] = {range[0], range[1], range[2], range[3]};
  return em4341(surf.get(), box);
}

// The range is ordered u0, u1, v0, v1. All zeros, or a box without width in either direction,
// means no region yet.
bool HasRegion(const SNIPSRF_data_t& snip) { return snip.range[1] > snip.range[0] && snip.range[3] > snip.range[2]; }

// The snip data's region, computed from its boundary when it has none.
int Region(SNIPSRF_data_t* snip) {
  // A region that is already set is kept as it is, so a changed boundary has no effect until the
  // range is cleared.
  if (HasRegion(*snip)) return 0;
  int n = 0;
  tag_t* tags = nullptr;
  OZ_CURVE_struct_s* curve = nullptr;
  const int code = SNIPSRF_create_snip_cv(snip, &n, &tags, &curve);
  // Only the curve is needed here; the tags are given back even when the call failed.
  SM_free(tags);
  if (code != 0) return code;
  int check = 0;
  SNIPSRF_check_snip_cv(curve, snip->bsurf, snip->range, 1e-9, &snip->region[0], &snip->region[1], &check);
  evcrvf(curve);
  if (check != 0) {
    // Clearing the range makes HasRegion false again, so a later call computes it anew instead of
    // using a rejected box.
    for (double& r : snip->range) r = 0.0;
    return MODIFYSRF_ERR_region;
  }
  return 0;
}

// Kind 5 is the only one accepted here, and the one WriteRegion stores.
bool Usable(const MODIFYSRF_data_t* data) {
  return data && data->kind == 5 && data->snip && data->snip->bsurf && data->face != 0;
}

// The snip feature's sheet: the face's current surface over the stored box.
int SnipBody(FEATURE_RECORD* record, int, int* body) {
  *body = 0;
  auto* p = static_cast<MODIFYSRF_parms*>(FREC_ask_parms(record));
  // The record may hold parameters of another class, so this is tested before the attributes are
  // read.
  if (!p || !OM_is_subclass(p->GetClassId(), MODIFYSRF_parmsClassId)) return MODIFYSRF_ERR_not_snip;
  auto* fref = static_cast<FACE_REFERENCE*>(TAG_ask_pointer_of_tag(OM_ask_tag(p, MODIFYSRF_parms::faceAttId)));
  // The reference is resolved on each run, so the sheet follows the face as the model changes.
  const int face = fref ? ASSO_ask_kv_tag_of_fref(fref) : 0;
  if (face == 0) return MODIFYSRF_ERR_no_fref;
  int error = 0;
  const Owned<BSURF_DATA, ev4350> whole(bs_from_rec_face(static_cast<tag_t>(face), 1, 0.0, &error));
  if (!whole) return MODIFYSRF_ERR_no_surface;
  // Same order as in WriteRegion and as Snipped expects.
  const double range[4] = {OM_ask_real(p, MODIFYSRF_parms::u0AttId), OM_ask_real(p, MODIFYSRF_parms::u1AttId),
                           OM_ask_real(p, MODIFYSRF_parms::v0AttId), OM_ask_real(p, MODIFYSRF_parms::v1AttId)};
  const Owned<BSURF_DATA, ev4350> cut(Snipped(*whole, range));
  *body = cut ? MODIFYSRF_mk_body_for_bs(cut.get(), 1, 0) : 0;
  if (*body == 0) return MODIFYSRF_ERR_no_surface;
  // A body reference that held the old sheet follows the new one.
  const int old = FREC_ask_tool_body(record);
  BREF* bref = FREC_ask_bref(record);
  // Only a reference that still points at the old sheet is moved; one that has been set to another
  // body is left alone.
  if (old != 0 && bref && BREF_ask_kvtag_of_bref(bref) == old) BREF_set_kvtag_of_bref(bref, *body);
  return 0;
}

void RegisterSnipMethods() {
  // The static initialiser runs once, so the entry points can call this freely.
  static const bool registered = [] {
    FMI_set_create_body(MODIFYSRF_parmsClassId, SnipBody);
    return true;
  }();
  (void)registered;
}

// The snip feature's methods are there as soon as the library is: a part
// read back updates its snip features before any snip record is made.
const bool g_snip_methods = (RegisterSnipMethods(), true);

// The tag stored is that of the face reference, not of the face itself.
void WriteRegion(MODIFYSRF_parms* p, tag_t face, const double range[4]) {
  OM_set_int(p, MODIFYSRF_parms::kindAttId, 5);
  OM_set_tag(p, MODIFYSRF_parms::faceAttId, face);
  OM_set_real(p, MODIFYSRF_parms::u0AttId, range[0]);
  OM_set_real(p, MODIFYSRF_parms::u1AttId, range[1]);
  OM_set_real(p, MODIFYSRF_parms::v0AttId, range[2]);
  OM_set_real(p, MODIFYSRF_parms::v1AttId, range[3]);
}

// A feature record of the type holding the parameters (may be null) and the
// tool body (may be 0), added as a body of its own.
int AddBodyFeature(const char* type, OM_object_t* parms, int tool, FEATURE_RECORD** record) {
  *record = nullptr;
  FEATURE_RECORD* made = nullptr;
  int code = FREC_create_frec(CONTEXT_ask_work_part(), &made);
  if (code != 0 || !made) return code ? code : MODIFYSRF_ERR_bad_data;
  FREC_set_type(made, type);
  // Type, parameters and tool body are set before add_feature, so the record is complete when it
  // is added.
  if (parms) OM_set_pointer(made, FEATURE_RECORD::parmsAttId, parms);
  if (tool) FREC_set_tool_body(made, tool);
  int error = 0;
  add_feature(made, 1, parms ? 1 : 0, 1, nullptr, &error);
  *record = made;
  // The record is handed back even if add_feature reports an error, so callers must go by the
  // code.
  return error;
}

}  // namespace
}  // namespace Vorn

using namespace Vorn;

extern "C" {

int MODIFYSRF_mk_body_for_bs(const BSURF_DATA* bs, int sheet_kind, int flag) {
  // Any failure gives body 0; no error code reaches the caller.
  if (!bs || sheet_kind != 1) return 0;
  int errors = 0;
  ScratchEntity surface;
  if (Error::KernelCode([&] { return pxbss1(bs, surface.out(), &errors); }) != 0 || !surface) return 0;
  // The valid range of a B-surface runs from knot order - 1 to knot num_poles. With order 4, six
  // poles and knots 0 0 0 0 1 2 3 3 3 3 that is 0 to 3. The kernel box lists both lower bounds
  // first, unlike the snip range.
  const VX_UVBOX_s box{{bs->knots_u[bs->order_u - 1], bs->knots_v[bs->order_v - 1], bs->knots_u[bs->num_poles_u],
                        bs->knots_v[bs->num_poles_v]}};
  int body = 0;
  if (Error::KernelCode([&] { return VX_SURF_make_sheet_body(surface.get(), box, &body); }) != 0) body = 0;
  return body;
}

void MODIFYSRF_process_laminar_edges(int face, VX_FACE_replace_surfs_o_s* options) {
  if (!options) return;
  int n = 0;
  int* edges = nullptr;
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(face, &n, &edges); }) != 0) return;
  std::vector<int> laminar;
  for (int i = 0; i < n; ++i) {
    int m = 0;
    int* faces = nullptr;
    // An edge with a single face is laminar, that is, on the open border of a sheet.
    if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_faces(edges[i], &m, &faces); }) == 0 && m == 1)
      laminar.push_back(edges[i]);
    VX_MEMORY_free(faces);
  }
  VX_MEMORY_free(edges);
  // With no such edge the options keep the values they came with.
  if (laminar.empty()) return;
  // The list is copied into SM_alloc memory, which the callers release with SM_free; the kernel's
  // own arrays went back through VX_MEMORY_free.
  auto* list = static_cast<int*>(SM_alloc(sizeof(int) * laminar.size()));
  for (size_t i = 0; i < laminar.size(); ++i) list[i] = laminar[i];
  options->n_laminar_edges = static_cast<int>(laminar.size());
  options->laminar_edges = list;
}

int MODIFYSRF_init_api_data(int flag, int, MODIFYSRF_data_t** data) {
  if (!data) return MODIFYSRF_ERR_bad_data;
  RegisterSnipMethods();
  // Flag 0 creates zeroed data; any other value releases it.
  if (flag == 0) {
    *data = static_cast<MODIFYSRF_data_t*>(SM_calloc(1, sizeof(MODIFYSRF_data_t)));
    return 0;
  }
  if (*data) {
    // Only the cut surface and the record itself are released; data->snip is not touched.
    ev4350((*data)->surface);
    SM_free(*data);
  }
  *data = nullptr;
  return 0;
}

int MODIFYSRF_create_bsrf(MODIFYSRF_data_t* data, BSURF_DATA** surface) {
  if (surface) *surface = nullptr;
  if (!surface || !data || data->kind != 5 || !data->snip || !data->snip->bsurf) return MODIFYSRF_ERR_bad_data;
  const int region = Region(data->snip);
  if (region != 0) return region;
  BSURF_DATA* cut = Snipped(*data->snip->bsurf, data->snip->range);
  if (!cut) return MODIFYSRF_ERR_no_surface;
  // The former surface goes only once the new cut exists, so a failed call leaves the data as it
  // was.
  ev4350(data->surface);
  // The caller receives the same pointer the data holds. It must not free it, and it is gone after
  // the next successful call or once the data is released.
  data->surface = cut;
  *surface = cut;
  return 0;
}

}  // extern "C"

namespace {

// Extends the free B-surface by its own end spans in both directions by
// the face's box diagonal, so that it reaches every edge of the face where
// the face's surface continues the same way.
int GrowOverFace(int surf, int face) {
  VX_BOX_s box{};
  if (const int code = Error::KernelCode([&] { return VX_TOPOL_find_box(face, &box); })) return code;
  const double dx = box.coord[3] - box.coord[0], dy = box.coord[4] - box.coord[1], dz = box.coord[5] - box.coord[2];
  // No two points of the face lie farther apart than the diagonal of its box: sides of 3, 4 and 12
  // give a reach of 13.
  const double reach = std::sqrt(dx * dx + dy * dy + dz * dz);
  VX_SURF_extend_o_s options{3,
                             VX_SURF_extend_shape_spans_c,
                             VX_SURF_extend_cont_c2_c,
                             VX_SURF_extend_update_default_c,
                             {VX_PARAM_bound_bounded_c, VX_PARAM_bound_bounded_c},
                             {reach, reach}};
  return Error::KernelCode([&] { return VX_SURF_extend(surf, &options); });
}

}  // namespace

extern "C" {

int MODIFYSRF_replace_face(int face, const BSURF_DATA* surface, int* error) {
  int code = 0;
  if (face == 0 || !surface) {
    code = MODIFYSRF_ERR_bad_data;
  } else {
    int errors = 0;
    ScratchEntity surf;
    code = pxbss1(surface, surf.out(), &errors);
    if (code == 0 && !surf) code = MODIFYSRF_ERR_no_surface;
    if (code == 0) {
      VX_FACE_replace_surfs_o_s laminar = VX_FACE_replace_surfs_o_m;
      MODIFYSRF_process_laminar_edges(face, &laminar);
      // This first pass serves only for the count, which stays valid after the list is freed.
      SM_free(laminar.laminar_edges);
      // A face with edges on other faces (of a solid) keeps them: the new
      // surface grows by its spans until it carries them.
      int n_edges = 0;
      Vorn::KernelArray<int> edges;
      code = Error::KernelCode([&] { return VX_FACE_ask_edges(face, &n_edges, edges.out()); });
      // Fewer laminar edges than edges means that some are shared with other faces. With 1 laminar
      // edge out of 4 the surface grows; a lone sheet face with 4 out of 4 is taken as it is.
      if (code == 0 && laminar.n_laminar_edges < n_edges) code = GrowOverFace(surf.get(), face);
    }
    if (code == 0) {
      VX_FACE_replace_surfs_o_s options = VX_FACE_replace_surfs_o_m;
      MODIFYSRF_process_laminar_edges(face, &options);
      const int tags[1] = {surf.get()};
      const logical senses[1] = {true};
      VX_TOPOL_local_r_s results{};
      code = Error::KernelCode(
          [&] { return VX_FACE_replace_surfs_3(1, &face, tags, senses, 1e-5, &options, nullptr, &results); });
      SM_free(options.laminar_edges);
      // The kernel call can succeed while the local operation does not, so its status is tested
      // too.
      if (code == 0 && results.status != VX_local_status_ok_c) code = MODIFYSRF_ERR_no_surface;
      // The results are freed only after their status has been read, whatever the outcome.
      VX_TOPOL_local_r_f(&results);
      if (code == 0) surf.release();  // the face's geometry now
    }
  }
  if (error) *error = code;
  return code;
}

int MODIFYSRF_create_frec(MODIFYSRF_data_t* data, FEATURE_RECORD** record, int* result) {
  if (record) *record = nullptr;
  int code = 0;
  FACE_REFERENCE* fref = nullptr;
  // Each step below runs only while code is 0, so the first failure is the one reported, and
  // unusable data is not dereferenced.
  if (!Usable(data) || !record) code = MODIFYSRF_ERR_bad_data;
  if (code == 0) code = Region(data->snip);
  if (code == 0 && !(fref = FREF_ask_fref_of_face(data->face))) code = MODIFYSRF_ERR_no_fref;
  if (code == 0) {
    RegisterSnipMethods();
    auto* p = static_cast<MODIFYSRF_parms*>(CM_create_object(MODIFYSRF_parmsClassId));
    if (!p) {
      code = MODIFYSRF_ERR_bad_data;
    } else {
      WriteRegion(p, OM_ask_object_tag(fref), data->snip->range);
      code = AddBodyFeature("SNIP_SURFACE", p, 0, record);
    }
  }
  if (result) *result = code;
  return code;
}

int MODIFYSRF_set_parms(FEATURE_RECORD* record, MODIFYSRF_data_t* data, int, int* result) {
  int code = 0;
  auto* p = record ? static_cast<MODIFYSRF_parms*>(FREC_ask_parms(record)) : nullptr;
  FACE_REFERENCE* fref = nullptr;
  if (!p || !OM_is_subclass(p->GetClassId(), MODIFYSRF_parmsClassId)) code = MODIFYSRF_ERR_not_snip;
  if (code == 0 && !Usable(data)) code = MODIFYSRF_ERR_bad_data;
  if (code == 0) code = Region(data->snip);
  if (code == 0 && !(fref = FREF_ask_fref_of_face(data->face))) code = MODIFYSRF_ERR_no_fref;
  if (code == 0) {
    // Nothing is written before all checks have passed, so a refused change leaves the feature as
    // it was.
    WriteRegion(p, OM_ask_object_tag(fref), data->snip->range);
    // The sheet is not rebuilt here; the record is only logged for update, and SnipBody makes the
    // new sheet.
    UPDATE_log_object_to_update(record);
  }
  if (result) *result = code;
  return code;
}

int j_create_brep_frec(const BSURF_DATA* surface, tag_t* body, int* error) {
  if (body) *body = 0;
  int code = 0;
  // The sheet stays owned here until the feature has been added, so a failure does not leave it
  // behind.
  ScratchEntity sheet(surface ? MODIFYSRF_mk_body_for_bs(surface, 1, 0) : 0);
  if (!sheet) code = MODIFYSRF_ERR_no_surface;
  FEATURE_RECORD* record = nullptr;
  // The feature has no parameters, only the finished sheet as its tool body.
  if (code == 0) code = AddBodyFeature("UNPARAMETERIZED_FEATURE", nullptr, sheet.get(), &record);
  if (code == 0) {
    int tool = sheet.release();
    tag_t solid = 0;
    // A body that already has a solid entity keeps it; otherwise one is logged now, even if the
    // caller did not ask for the tag.
    if (!is_solid_logged(tool, &solid)) log_wb_solid(&tool, &solid);
    if (body) *body = solid;
  }
  if (error) *error = code;
  return code;
}

}  // extern "C"
