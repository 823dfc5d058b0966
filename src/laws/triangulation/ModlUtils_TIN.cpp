// Triangulated copies of faces: facets, fins, strips and vertex data built
// from the kernel's faceting tables, rebuilt lazily after the face changed.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/error_kit.h"
#include "laws/ModlUtils_AOCallbackManager.h"
#include "docshape/animbb.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "reckon/surface.h"
#include "laws/triangulation/tin_internal.h"
#include "vorn/ModlUtils/TIN.h"
#include "vorn/ModlUtils/TINFacet.h"
#include "vorn/ModlUtils/TINFin.h"
#include "vorn/ModlUtils/TINTriStrip.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "foundry/owned.h"

namespace Vorn::ModlUtils {

namespace {

// Builds a faceted copy of one face and keeps it until the face changes. InitCreate stores the
// face, tolerances and flags, then Tessellate turns the kernel's tables into facet, fin and strip
// objects and flat vertex arrays, all linked by index. A change of the face sets the invalid flag,
// and the next update or public count or vertex query goes through CheckInvalid, which discards
// the objects and facets again. Code that runs during a build must use the Private getters,
// because the flag is still set then and the public ones would start another rebuild.
constexpr int kNoSurface = 4015005;
constexpr int kFacetFailed = 670387;
constexpr int kKernelFacetFailed = 820901;

// These are indices into m_flags, in the order in which callers of InitCreate pass their six
// flags.
enum Flag { kNormals = 0, kParameters = 1, kFirstDerivatives = 2, kSecondDerivatives = 3, kStrips = 4, kLoops = 5 };

// The kernel's result tables, released at scope exit.
struct FacetResult {
  // Zeroed so that the destructor has defined content to release even if the kernel call never
  // filled it. The struct must not be copied, or the same tables would be released twice.
  VX_TOPOL_facet_2_r_s r{};
  ~FacetResult() { VX_TOPOL_facet_2_r_f(&r); }
};

// Kernel tag of a face entity that is awake; 0 otherwise.
int AwakeKernelFace(tag_t face) {
  if (face == 0 || RM_ask_sleep_state(face) != 0) return 0;
  return static_cast<int>(ES_solid_ask_kernvex_tag(face));
}

// Writes a whole array of doubles (logged once).
void SetDoubles(TIN* tin, OM::AttributeId att, OM::ValueVla* TIN::*member, const std::vector<double>& values) {
  OM_set_array_length(tin, att, static_cast<int>(values.size()));
  // The length is set first so that the array has room for the block copy. An empty vector stops
  // after the length, with nothing to copy.
  if (!values.empty()) std::memcpy((tin->*member)->Doubles(), values.data(), values.size() * sizeof(double));
}

// The document's update reaches a triangulation through its face: the face
// changed.
int UpdateThroughFace(tag_t tag) {
  auto* tin = As<TIN>(TAG_ask_pointer_of_tag(tag));
  if (!tin) return 0;
  auto* face = dynamic_cast<OM::MethodicObject*>(TAG_ask_pointer_of_tag(tin->GetFace()));
  logical result = false;
  // The major flag is needed: implement_notify_on_update ignores a change without it. The
  // notification marks the triangulation invalid, and update() then does the rebuild.
  if (face) tin->notify_on_update(tin, TIN::m_faceAttId, face, OM::ChangedFlagsMajor, &result);
  tin->update();
  return 0;
}

// Reports the face as the only parent, in an array allocated for the caller. Without a
// triangulation or a face the count is 0 and the array null.
int FaceOfTIN(tag_t tag, int* count, tag_t** parents) {
  auto* tin = As<TIN>(TAG_ask_pointer_of_tag(tag));
  *count = 0;
  *parents = nullptr;
  if (!tin || tin->GetFace() == 0) return 0;
  *parents = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  (*parents)[0] = tin->GetFace();
  *count = 1;
  return 0;
}

void RegisterWithUpdate() {
  // The static initialiser runs once per process, so creating many triangulations registers the
  // class a single time. A failed registration is not tried again.
  static const bool registered = [] {
    const UPDATE_class_methods_t methods{UpdateThroughFace, FaceOfTIN, nullptr};
    return UPDATE_register_class(TINClassId, &methods) == 0;
  }();
  (void)registered;
}

}  // namespace

// ---- TIN --------------------------------------------------------------------

void TIN::InitCreate(tag_t face, double* const tolerances, bool* const flags) {
  // A failed build deletes the triangulation; the animation's surface and
  // body copy go in any case.
  Vorn::Owned<OM_object_t, OM_delete_object> unbuilt(this);
  // Declared after the guard and therefore destroyed before it, but only after tessellation has
  // finished with the temporary geometry.
  ScratchEntities animation;
  RegisterWithUpdate();
  if (OM_object_t* owner = face ? TAG_ask_pointer_of_tag(face) : nullptr) OM_init_tagged_object(this, owner);
  // Animated faces are faceted as their animation shows them.
  int kernel_face = 0;
  int status = 0, kind = 0;
  void* data = nullptr;
  ANIMBB_ask_geom_data(face, &status, &kind, &data);
  if (status == 1 && data && static_cast<const SURF*>(data)->kind == SURF_BSURF) {
    int is_face = 0, body_copy = 0;
    const int result = GetAnimatedVXFaceOrSurface(face, &is_face, &body_copy);
    // In this case the result is a face of the body copy and goes away with that body, so only the
    // body is added to the scratch list. In the other case the result is a surface and has to be
    // added itself.
    if (is_face && body_copy && result) {
      kernel_face = result;
    } else {
      animation.add(result);
    }
    animation.add(body_copy);
  }
  SetFace(face);
  for (int i = 0; i < 4; ++i) SetOneTolerance(i, tolerances ? tolerances[i] : 0.0);
  for (int i = 0; i < 6; ++i) SetOneFlag(i, flags ? flags[i] : false);
  if (kernel_face)
    Tessellate(kernel_face);
  else
    TessellateFace(face);
  // From here on the triangulation survives; leaving earlier through a raised error deletes it.
  unbuilt.release();
}

// A face that is asleep or has no kernel tag is passed over without an error, leaving the
// triangulation empty.
void TIN::TessellateFace(tag_t face) {
  if (const int kernel_face = AwakeKernelFace(face)) Tessellate(kernel_face);
}

// Works in dependency order: facets first, to learn which facet each fin belongs to, then fins,
// then vertex data, then strips, which look up vertices through the stored fins. The object lists
// must be empty or replaceable on entry; CheckInvalid frees them before a rebuild.
void TIN::Tessellate(int kernel_face) {
  int surf = 0;
  logical orientation = true;
  if (VX_FACE_ask_oriented_surf(kernel_face, &surf, &orientation) != 0 || surf == 0)
    ERROR_raise(__FILE__, __LINE__, kNoSurface, "TIN: Can not get VX surf from face.");
  // The parameter ranges of the surface are needed further down to wrap periodic u and v values.
  VX_PARAM_sf_s params[2];
  if (VX_SURF_ask_params(surf, params) != 0)
    ERROR_raise(__FILE__, __LINE__, kNoSurface, "TIN: Failed to get surf parameters.");

  VX_TOPOL_facet_mesh_2_o_s mesh = VX_TOPOL_facet_mesh_2_o_m;
  // Triangles only: the facet table is read below as exactly three fins for each facet.
  mesh.max_facet_sides = 3;
  Vorn::KernelArray<int> loops;
  int n_loops = 0;
  if (m_flags[kLoops] && VX_FACE_ask_loops(kernel_face, &n_loops, loops.out()) == 0) {
    mesh.n_loops = n_loops;
    // The mesh options only borrow this pointer, so loops must stay alive until the facet call
    // returns.
    mesh.loops = loops.get();
  }
  // A tolerance of zero or less leaves the kernel's default in force. Entries 0 and 1 set the
  // curve and surface distances separately, while 2 and 3 each set a curve limit and a facet limit
  // together.
  const double* tol = m_tolerances;
  if (tol[0] > 0) {
    mesh.have_curve_chord_tol = true;
    mesh.curve_chord_tol = tol[0];
  }
  if (tol[1] > 0) {
    mesh.have_surface_plane_tol = true;
    mesh.surface_plane_tol = tol[1];
  }
  if (tol[2] > 0) {
    mesh.have_curve_chord_ang = mesh.have_surface_plane_ang = true;
    mesh.curve_chord_ang = mesh.surface_plane_ang = tol[2];
  }
  if (tol[3] > 0) {
    mesh.have_max_facet_width = mesh.have_curve_chord_max = true;
    mesh.max_facet_width = mesh.curve_chord_max = tol[3];
  }
  VX_TOPOL_facet_choice_2_o_s choice{};
  choice.o_t_version = 1;
  // The tables that define the triangles and their points are requested whatever the flags say;
  // the code below raises an error if the facet, fin or point tables are missing.
  choice.facet_fin = choice.fin_fin = choice.fin_data = choice.data_point_idx = choice.point_vec = true;
  choice.data_normal_idx = choice.normal_vec = m_flags[kNormals];
  choice.data_param_idx = choice.param_vec = m_flags[kParameters];
  choice.deriv_vec = m_flags[kFirstDerivatives];
  choice.deriv2_vec = m_flags[kSecondDerivatives];
  choice.strip = m_flags[kStrips];

  FacetResult result;
  const int rc = VX_TOPOL_facet_2(1, &kernel_face, nullptr, &mesh, &choice, &result.r);
  // Drop the borrowed pointer before the array behind it is freed.
  mesh.loops = nullptr;
  loops.reset();
  // The call can succeed while the faceting itself fails, so both the return code and the status
  // are tested.
  if (rc != 0 || result.r.status != 0)
    ERROR_raise(__FILE__, __LINE__, kFacetFailed, "TIN: Failed to tessellate VX face: %d.", kernel_face);

  // Sorts the tables by type, with the facet-fin type as slot 0, so each can be looked up whatever
  // order the kernel returns them in. A table that was not returned stays null. The pointers refer
  // into result, which must outlive them.
  const VX_TOPOL_facet_table_s* tables[24] = {};
  for (int i = 0; i < result.r.n_tables; ++i) {
    const VX_TOPOL_facet_table_s& t = result.r.tables[i];
    const int slot = t.type - VX_facet_table_facet_fin_c;
    if (slot >= 0 && slot < 24 && t.type != 22451 && t.type != 22458)
      tables[slot] = &t;
    else
      ERROR_note(__FILE__, __LINE__, "TIN: Some data from VX_TOPOL_facet_2 are no being handled.");
  }
  auto table = [&](int type) { return tables[type - VX_facet_table_facet_fin_c]; };
  const VX_TOPOL_facet_table_s* facet_fin = table(VX_facet_table_facet_fin_c);
  if (!facet_fin || !facet_fin->data)
    ERROR_raise(__FILE__, __LINE__, kFacetFailed, "TIN: Facet fin table from VX_TOPOL_facet_2() is NULL.");

  // Facets: three consecutive (facet, fin) pairs each.
  const auto* pairs = static_cast<const VX_facet_pair_s*>(facet_fin->data);
  // The length counts pairs, not facets: 12 pairs make 4 facets.
  const int n_facets = facet_fin->length / 3;
  int last_fin = -1;
  for (int k = 0; k < 3 * n_facets; ++k) last_fin = std::max(last_fin, pairs[k].second);
  // Reverse lookup from fin to facet, sized by the highest fin in use. For two triangles with fins
  // 0 to 5 it has six entries, and fin 4 maps to facet 1. Fins that no facet names keep -1, and
  // with no facets the vector is empty.
  std::vector<int> facet_of_fin(static_cast<size_t>(last_fin + 1), -1);
  SetNumberOfFacets(n_facets);
  for (int i = 0; i < n_facets; ++i) {
    TINFacet* facet = TINFacetFactory::Create();
    facet->SetFirstFin(pairs[3 * i].second);
    facet->SetSecondFin(pairs[3 * i + 1].second);
    facet->SetThirdFin(pairs[3 * i + 2].second);
    SetOneFacet(i, facet);
    for (int k = 0; k < 3; ++k) {
      // A negative fin number is stored in the facet but must not be used as an index here.
      if (const int fin = pairs[3 * i + k].second; fin >= 0) facet_of_fin[fin] = i;
    }
  }

  const VX_TOPOL_facet_table_s* fin_data = table(VX_facet_table_fin_data_c);
  const VX_TOPOL_facet_table_s* fin_fin = table(VX_facet_table_fin_fin_c);
  if (!fin_data || !fin_fin || !fin_data->data || !fin_fin->data)
    ERROR_raise(__FILE__, __LINE__, kFacetFailed, "TIN: Fin fin/data table from VX_TOPOL_facet_2() is NULL.");
  const int n_fins = fin_data->length;
  SetNumberOfFins(n_fins);
  for (int j = 0; j < n_fins; ++j) {
    TINFin* fin = TINFinFactory::Create();
    // The vertex is a data index, not a point index, so two fins at the same point can still refer
    // to separate vertices with their own normals or parameters.
    fin->SetVertex(static_cast<const int*>(fin_data->data)[j]);
    // A fin beyond the end of the cofin table gets -1, meaning no cofin.
    fin->SetCofin(j < fin_fin->length ? static_cast<const int*>(fin_fin->data)[j] : -1);
    fin->SetFacet(j < static_cast<int>(facet_of_fin.size()) ? facet_of_fin[j] : -1);
    SetOneFin(j, fin);
  }

  const VX_TOPOL_facet_table_s* point_idx = table(VX_facet_table_data_point_idx_c);
  const VX_TOPOL_facet_table_s* points = table(VX_facet_table_point_vec_c);
  if (!point_idx || !point_idx->data || !points)
    ERROR_raise(__FILE__, __LINE__, kFacetFailed, "TIN: Data point table from VX_TOPOL_facet_2() is NULL.");
  const int n = point_idx->length;
  // Resolves the kernel's indirection into one row per vertex. With indices 2, 0 and width 3,
  // vertex 0 takes values 6 to 8 and vertex 1 takes values 0 to 2. The row count n is that of the
  // point index table, so any other index table passed in must be at least as long.
  auto gather = [&](const VX_TOPOL_facet_table_s* index, const VX_TOPOL_facet_table_s* values, int width) {
    std::vector<double> out(static_cast<size_t>(n) * width);
    const auto* idx = static_cast<const int*>(index->data);
    const auto* v = static_cast<const double*>(values->data);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < width; ++k) out[static_cast<size_t>(i) * width + k] = v[static_cast<size_t>(idx[i]) * width + k];
    return out;
  };
  SetDoubles(this, m_vertexCoordAttId, &TIN::m_vertexCoord, gather(point_idx, points, 3));
  // The vertex count is stored on its own, because GetNumberOfVerticesPrivate reads it instead of
  // deriving it from the coordinate array.
  OM_set_int(this, m_numVerticesAttId, n);

  const VX_TOPOL_facet_table_s* normal_idx = table(VX_facet_table_data_normal_idx_c);
  const VX_TOPOL_facet_table_s* normals = table(VX_facet_table_normal_vec_c);
  if (m_flags[kNormals] && normal_idx && normals) SetDoubles(this, m_vertexNormalAttId, &TIN::m_vertexNormal, gather(normal_idx, normals, 3));

  const VX_TOPOL_facet_table_s* param_idx = table(VX_facet_table_data_param_idx_c);
  const VX_TOPOL_facet_table_s* parameters = table(VX_facet_table_param_vec_c);
  if (m_flags[kParameters] && param_idx && parameters) {
    std::vector<double> uv = gather(param_idx, parameters, 2);
    for (int d = 0; d < 2; ++d) {
      // Only a direction the surface reports as periodic is wrapped; u is d = 0 and v is d = 1.
      if (params[d].periodic != VX_PARAM_periodic_yes_c) continue;
      for (int i = 0; i < n; ++i)
        uv[2 * i + d] = AdjustPeriodParam(params[d].range.low, params[d].range.high, uv[2 * i + d]);
    }
    SetDoubles(this, m_vertexUVAttId, &TIN::m_vertexUV, uv);
  }
  const VX_TOPOL_facet_table_s* d1 = table(VX_facet_table_deriv_vec_c);
  // The derivative rows are found through the parameter index table, which is requested only under
  // the parameter flag, so that flag has to be set as well.
  if (m_flags[kFirstDerivatives] && param_idx && d1) {
    // Each row holds six numbers, the u derivative followed by the v derivative, and is split into
    // two arrays of three per vertex.
    const std::vector<double> six = gather(param_idx, d1, 6);
    std::vector<double> du(3 * static_cast<size_t>(n)), dv(3 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) {
        du[3 * i + k] = six[6 * i + k];
        dv[3 * i + k] = six[6 * i + 3 + k];
      }
    SetDoubles(this, m_duAttId, &TIN::m_du, du);
    SetDoubles(this, m_dvAttId, &TIN::m_dv, dv);
  }
  const VX_TOPOL_facet_table_s* d2 = table(VX_facet_table_deriv2_vec_c);
  if (m_flags[kFirstDerivatives] && param_idx && d2) {
    // Each row holds nine numbers in the order uu, uv, vv.
    const std::vector<double> nine = gather(param_idx, d2, 9);
    std::vector<double> duu(3 * static_cast<size_t>(n)), duv(3 * static_cast<size_t>(n)), dvv(3 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) {
        duu[3 * i + k] = nine[9 * i + k];
        duv[3 * i + k] = nine[9 * i + 3 + k];
        dvv[3 * i + k] = nine[9 * i + 6 + k];
      }
    SetDoubles(this, m_d2uAttId, &TIN::m_d2u, duu);
    SetDoubles(this, m_dudvAttId, &TIN::m_dudv, duv);
    SetDoubles(this, m_d2vAttId, &TIN::m_d2v, dvv);
  }
  if (m_flags[kStrips]) {
    const VX_TOPOL_facet_table_s* strips = table(VX_facet_table_strip_c);
    int count = 0;
    if (strips && strips->data)
      for (int i = 0; i < strips->length; ++i)
        count = std::max(count, static_cast<const VX_facet_pair_s*>(strips->data)[i].first + 1);
    // This has to follow the creation of the fins, whose vertices the strips copy.
    GetTriangleStrips(count, strips);
  }
  SetFaceOrient(orientation ? 1 : 0);
}

// Works in two passes because a strip's length is fixed when it is created. Pairs (0,5), (0,6),
// (1,2) give sizes 2 and 1; the second pass then puts fins 5 and 6 into strip 0 and fin 2 into
// strip 1, in table order.
void TIN::GetTriangleStrips(int count, const VX_TOPOL_facet_table_s* table) {
  if (count <= 0 || !table || !table->data) return;
  const auto* pairs = static_cast<const VX_facet_pair_s*>(table->data);
  std::vector<int> sizes(count, 0);
  for (int i = 0; i < table->length; ++i)
    if (pairs[i].first >= 0 && pairs[i].first < count) ++sizes[pairs[i].first];
  SetNumberOfStrips(count);
  std::vector<TINTriStrip*> strips(count);
  for (int s = 0; s < count; ++s) {
    strips[s] = TINTriStripFactory::Create(sizes[s]);
    SetOneStrip(s, strips[s]);
  }
  std::vector<int> next(count, 0);
  // The public count would call CheckInvalid, and during a rebuild the invalid flag is still set,
  // so it would start over from inside itself.
  const int fins = GetNumberOfFinsPrivate();
  for (int i = 0; i < table->length; ++i) {
    const int s = pairs[i].first;
    if (s < 0 || s >= count) continue;
    const int fin = pairs[i].second;
    strips[s]->SetOneFin(next[s], fin);
    // A fin number outside the stored fins is kept in the strip, with -1 as its vertex.
    strips[s]->SetOneVertex(next[s], fin >= 0 && fin < fins ? GetOneFin(fin)->GetVertex() : -1);
    ++next[s];
  }
}

// Shifts a value by whole periods into the closed range from low to high. With 0 to 6, the value
// -0.5 becomes 5.5 and 13 becomes 1, while 6 itself stays 6 and is not folded to 0. The number of
// steps grows with the distance from the range.
double TIN::AdjustPeriodParam(double low, double high, double value) {
  const double p = high - low;
  // An empty (or reversed, or unbounded) period has nothing to wrap into.
  if (!(p > 0.0) || !std::isfinite(p) || !std::isfinite(value)) return value;
  while (value < low) value += p;
  while (value > high) value -= p;
  return value;
}

// Frees the old objects before looking at the face, so a face that is asleep leaves an empty
// triangulation rather than an outdated one. During the rebuild the flag is still set, which is
// why nothing called from here may use the public getters.
void TIN::CheckInvalid() {
  if (!m_invalid) return;
  FreeObjects();
  if (AwakeKernelFace(m_face) != 0) {
    const int code = Vorn::Error::report_and_continue(
        __FILE__, __LINE__, [&] { TessellateFace(m_face); },
        {.reports = [](int c) { return c == kFacetFailed || c == kKernelFacetFailed || c == kNoSurface; }});
    // A failed rebuild leaves the triangulation empty, not half built.
    if (code != 0) {
      // Tessellate may have stored facets or fins before it raised its error, so they are freed
      // once more. The vertex arrays are emptied separately because FreeObjects does not touch
      // them.
      FreeObjects();
      for (OM::AttributeId a : {m_vertexCoordAttId, m_vertexNormalAttId, m_vertexUVAttId, m_duAttId, m_dvAttId,
                                m_d2uAttId, m_dudvAttId, m_d2vAttId})
        OM_set_array_length(this, a, 0);
    }
  }
  // The flag is cleared after a failure as well, so later queries do not repeat the failing build;
  // the next change of the face sets it again.
  SetInvalid(false);
}

// Deletes the facet, fin and strip objects and sets the vertex count to zero. The vertex arrays
// keep their content until they are overwritten or emptied elsewhere.
void TIN::FreeObjects() {
  for (OM::AttributeId a : {m_facetsAttId, m_finsAttId, m_stripsAttId}) OM_delete_referenced_object(this, a);
  OM_set_int(this, m_numVerticesAttId, 0);
}

// The public getters from here on share one pattern: bring the triangulation up to date, then read
// through the Private counterpart. Any of them can therefore trigger a full rebuild, and indices
// obtained before a face change may no longer be valid after it.
int TIN::GetNumberOfFacets() {
  CheckInvalid();
  return GetNumberOfFacetsPrivate();
}
int TIN::GetNumberOfFins() {
  CheckInvalid();
  return GetNumberOfFinsPrivate();
}
int TIN::GetNumberOfStrips() {
  CheckInvalid();
  return GetNumberOfStripsPrivate();
}
int TIN::GetNumberOfVertices() {
  CheckInvalid();
  return GetNumberOfVerticesPrivate();
}

void TIN::GetVertex(int index, Math::Point3& point) {
  CheckInvalid();
  GetVertexPrivate(index, &point);
}
void TIN::GetNormal(int index, Math::Vector3& normal) {
  CheckInvalid();
  GetNormalPrivate(index, &normal);
}
double TIN::GetVertexUV(int index, int k) {
  CheckInvalid();
  return GetVertexUVPrivate(index, k);
}
void TIN::GetDerivativeU(int index, Math::Vector3& value) {
  CheckInvalid();
  GetDerivativeUPrivate(index, &value);
}
void TIN::GetDerivativeV(int index, Math::Vector3& value) {
  CheckInvalid();
  GetDerivativeVPrivate(index, &value);
}
void TIN::GetDerivativeUV(int index, Math::Vector3& value) {
  CheckInvalid();
  GetDerivativeUVPrivate(index, &value);
}
void TIN::GetSecondDerivativeU(int index, Math::Vector3& value) {
  CheckInvalid();
  GetSecondDerivativeUPrivate(index, &value);
}
void TIN::GetSecondDerivativeV(int index, Math::Vector3& value) {
  CheckInvalid();
  GetSecondDerivativeVPrivate(index, &value);
}

bool TIN::GetOneFlag(int index) const {
  if (index < 0 || index >= 6) OM::ThrowIndexOutOfRange(index, 0, 5);
  return m_flags[index];
}
void TIN::SetOneFlag(int index, bool value) {
  if (index < 0 || index >= 6) OM::ThrowIndexOutOfRange(index, 0, 5);
  // The flag is written straight into the member instead of through an OM_set call, so the object
  // has to be logged first.
  OM::OM__log(this);
  m_flags[index] = value;
}
double TIN::GetOneTolerance(int index) const {
  if (index < 0 || index >= 4) OM::ThrowIndexOutOfRange(index, 0, 3);
  return m_tolerances[index];
}
void TIN::SetOneTolerance(int index, double value) { OM_set_real_elem(this, m_tolerancesAttId, index, value); }
int TIN::GetFaceOrient() const { return m_faceOrient; }
void TIN::SetFaceOrient(int value) { OM_set_int(this, m_faceOrientAttId, value); }

// Unlike the counts, the three element getters do not call CheckInvalid and read the lists as they
// stand. Ask for the count first, so that a pending rebuild has already happened.
TINFacet* TIN::GetOneFacet(int index) const {
  return As<TINFacet>(OM_ask_pointer_elem(this, m_facetsAttId, index));
}
TINFin* TIN::GetOneFin(int index) const { return As<TINFin>(OM_ask_pointer_elem(this, m_finsAttId, index)); }
TINTriStrip* TIN::GetOneStrip(int index) const {
  return As<TINTriStrip>(OM_ask_pointer_elem(this, m_stripsAttId, index));
}
int TIN::GetNumberOfFacetsPrivate() const { return OM_vask_array_length(this, m_facetsAttId); }
int TIN::GetNumberOfFinsPrivate() const { return OM_vask_array_length(this, m_finsAttId); }
int TIN::GetNumberOfStripsPrivate() const { return OM_vask_array_length(this, m_stripsAttId); }
int TIN::GetNumberOfVerticesPrivate() const { return m_numVertices; }

// The pairs are stored interleaved, so v of vertex 3 is element 2 * 3 + 1 = 7. Only k is checked
// here, not the vertex index.
double TIN::GetVertexUVPrivate(int index, int k) const {
  if (k < 0 || k > 1) OM::ThrowIndexOutOfRange(k, 0, 1);
  return OM_ask_real_elem(this, m_vertexUVAttId, 2 * index + k);
}
void TIN::SetVertexUVPrivate(int index, int k, double value) {
  if (k < 0 || k > 1) OM::ThrowIndexOutOfRange(k, 0, 1);
  OM_set_real_elem(this, m_vertexUVAttId, 2 * index + k, value);
}

tag_t TIN::GetFace() const { return m_face; }
bool TIN::GetInvalid() const { return m_invalid; }
void TIN::SetInvalid(bool value) { OM_set_logical(this, m_invalidAttId, value); }
int TIN::GetReferenceCount() const { return m_refCounter; }
void TIN::SetReferenceCount(int value) { OM_set_int(this, m_refCounterAttId, value); }

// Does nothing to a triangulation that is still valid; the rebuild depends on an earlier
// notification having set the flag.
OM::UpdateResult TIN::update() {
  CheckInvalid();
  return OM::UpdateResult(1);
}
int TIN::can_update() const { return 0; }

// Only marks the triangulation and leaves the rebuild to CheckInvalid, so several changes in a row
// cost one rebuild if nothing is read in between. A changed object without a tag leaves *result as
// it was.
void TIN::implement_notify_on_update(OM::MethodicObject*, OM::AttributeId, OM::MethodicObject* changed,
                                     OM::ChangedFlags flags, logical* result) {
  if ((flags & OM::ChangedFlagsMajor) == 0 || !changed) return;
  const tag_t tag = changed->GetTag();
  if (tag != 0 && tag == m_face) {
    SetInvalid(true);
    *result = true;
  } else if (tag != 0) {
    *result = false;
  }
}

void TIN::implement_on_reference_deleted(OM::MethodicObject*, const OM::AttributeId&, OM::MethodicObject* deleted,
                                         OM::OM_deleted_ref_action_t* action) {
  *action = deleted && deleted->GetTag() != 0 && deleted->GetTag() == m_face ? OM::OM_deleted_ref_action_delete_owner
                                                                              : OM::OM_deleted_ref_action_clear;
}

void TIN::implement_allow_delete(OM::MethodicObject*, OM::AttributeId, OM::MethodicObject*, logical* allowed) {
  *allowed = true;
}

// ---- facets, fins and strips -----------------------------------------------

void TINFacet::InitCreate() {
  SetFirstFin(0);
  SetSecondFin(0);
  SetThirdFin(0);
}
int TINFacet::GetFirstFin() const { return m_fin0; }
int TINFacet::GetSecondFin() const { return m_fin1; }
int TINFacet::GetThirdFin() const { return m_fin2; }
void TINFacet::SetFirstFin(int fin) { OM_set_int(this, m_fin0AttId, fin); }
void TINFacet::SetSecondFin(int fin) { OM_set_int(this, m_fin1AttId, fin); }
void TINFacet::SetThirdFin(int fin) { OM_set_int(this, m_fin2AttId, fin); }

// Here too 0 is a valid index and not a sign of absence; Tessellate stores -1 where a cofin or
// facet is missing.
void TINFin::InitCreate() {
  SetVertex(0);
  SetCofin(0);
  SetFacet(0);
}
int TINFin::GetVertex() const { return m_v; }
int TINFin::GetCofin() const { return m_cofin; }
int TINFin::GetFacet() const { return m_facet; }
void TINFin::SetVertex(int vertex) { OM_set_int(this, m_vAttId, vertex); }
void TINFin::SetCofin(int fin) { OM_set_int(this, m_cofinAttId, fin); }
void TINFin::SetFacet(int facet) { OM_set_int(this, m_facetAttId, facet); }

// The two arrays run in parallel: entry i of the vertices belongs to entry i of the fins. They get
// the same length here, and GetTriangleStrips fills each position in both.
void TINTriStrip::InitCreate(int count) {
  OM_set_array_length(this, m_verticesAttId, count);
  OM_set_array_length(this, m_finsAttId, count);
}
int TINTriStrip::GetOneVertex(int index) const { return OM_ask_int_elem(this, m_verticesAttId, index); }
void TINTriStrip::SetOneVertex(int index, int vertex) { OM_set_int_elem(this, m_verticesAttId, index, vertex); }
int TINTriStrip::GetOneFin(int index) const { return OM_ask_int_elem(this, m_finsAttId, index); }
void TINTriStrip::SetOneFin(int index, int fin) { OM_set_int_elem(this, m_finsAttId, index, fin); }
int TINTriStrip::GetNumberOfVertices() const { return OM_vask_array_length(this, m_verticesAttId); }
int TINTriStrip::GetNumberOfFins() const { return OM_vask_array_length(this, m_finsAttId); }

}  // namespace Vorn::ModlUtils
