// Facet bodies meshed through the kernel's faceting tables.

#include "tessel/facet.h"

#include <algorithm>
#include <map>
#include <cstddef>
#include <new>
#include <unordered_map>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "tessel/facet_section.h"
#include "foundry/registration_kit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn {

// The member table and the class descriptor below both take the address of this int, and
// ThisClassId is a reference to it, so they all share one value.
int FACET_bodyClassId = 0;
int& FACET_body::ThisClassId = FACET_bodyClassId;
OM::AttributeId FACET_body::pointsAttId, FACET_body::normalsAttId,
    FACET_body::trianglesAttId, FACET_body::faceStartsAttId;

OM::Object* FACET_body::Create(void* memory, int type, void* context) {
  // Builds the object in storage the caller supplies; with null memory nothing is constructed and
  // null goes back.
  return memory ? ::new (memory) FACET_body(type, context) : nullptr;
}

namespace {

// Mesh version of each stored tag. The map sits inside a function so that it is built on first
// use, whatever order static objects of different source files start in.
std::unordered_map<tag_t, unsigned>& meshVersions() {
  static std::unordered_map<tag_t, unsigned> versions;
  return versions;
}


const char* const kSchemaNames[] = {"VISUAL", "Vorn::VISUAL"};
constexpr unsigned kSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
using F = FACET_body;
int* const FC = &FACET_bodyClassId;
constexpr auto Att = &OM::MemberAttribute;
constexpr unsigned kVariable = OM::AttCountVariable;
// Each row ties an attribute id and name to the member's offset. The element type has to agree
// with the setter that store() picks: real for points and normals, integer for triangles and
// face_starts.
const OM::ClassAttributeStruct kFacetBody[] = {
    Att(FC, &F::pointsAttId, "points", 13902, offsetof(F, points), OM::AttFlagVariable, OM::AttTypeDouble, kVariable),
    Att(FC, &F::normalsAttId, "normals", 13903, offsetof(F, normals), OM::AttFlagVariable, OM::AttTypeDouble,
        kVariable),
    Att(FC, &F::trianglesAttId, "triangles", 13904, offsetof(F, triangles), OM::AttFlagVariable, OM::AttTypeInt,
        kVariable),
    Att(FC, &F::faceStartsAttId, "face_starts", 13905, offsetof(F, faceStarts), OM::AttFlagVariable, OM::AttTypeInt,
        kVariable),
};
#pragma GCC diagnostic pop

// Ties the class registration to the lifetime of one static object: made when statics are
// initialised, destroyed at exit.
struct FacetRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  FacetRegistration() {
    const OM::PlatformClass c{"Vorn::FACET_body", &FACET_bodyClassId, 13900, 0,
                              sizeof kFacetBody / sizeof kFacetBody[0], kFacetBody, "Vorn::RM_displayable_entity",
                              FACET_body::Create, FACET_body::Size};
    registrant = OM::BuildRegistrant(c, kSchemaNames, kSchemaVersion);
  }
  ~FacetRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};

// Stays below the table and the schema names, because statics of one source file are initialised
// in the order they are defined and the constructor hands the table on.
FacetRegistration g_facetRegistration;

// The mesh of one faceting call, face by face.
struct Mesh {
  // Three doubles per vertex in both arrays, kept the same length so that one vertex index serves
  // point and normal.
  std::vector<double> points, normals;
  // Three vertex indices per triangle. faceStarts holds the first triangle of each face: faces of
  // 10 and 12 triangles give 0 and 10.
  std::vector<int> triangles, faceStarts;
};

// Finds a result table by its type; null when the result holds none of that type, which meshFace
// has to check.
const VX_TOPOL_facet_table_s* table(const VX_TOPOL_facet_2_r_s& r, int type) {
  for (int i = 0; i < r.n_tables; ++i)
    if (r.tables[i].type == type) return &r.tables[i];
  return nullptr;
}

// Appends the mesh of one face; false when the kernel cannot facet it.
bool meshFace(int face, const Facet::Parameters& p, Mesh& mesh) {
  VX_TOPOL_facet_mesh_2_o_s options = VX_TOPOL_facet_mesh_2_o_m;
  // A tolerance counts only when it is switched on and positive; otherwise the kernel's default
  // option stays. One value drives both the curve and the surface criterion.
  if (p.distanceToleranceOn && p.distanceTolerance > 0) {
    options.have_curve_chord_tol = options.have_surface_plane_tol = true;
    options.curve_chord_tol = options.surface_plane_tol = p.distanceTolerance;
  }
  if (p.angleToleranceOn && p.angleTolerance > 0) {
    options.have_curve_chord_ang = options.have_surface_plane_ang = true;
    options.curve_chord_ang = options.surface_plane_ang = p.angleTolerance;
  }
  // maxFacetWidth wins over maxFacetSize; when neither is positive no width limit is set.
  const double width = p.maxFacetWidth > 0 ? p.maxFacetWidth : p.maxFacetSize;
  if (width > 0) {
    options.have_max_facet_width = true;
    options.max_facet_width = width;
  }
  VX_TOPOL_facet_choice_2_o_s choice = VX_TOPOL_facet_choice_2_o_m;
  // Both normal tables are requested because a normal is reached in two steps: data point to
  // normal index, then index to vector.
  choice.data_normal_idx = choice.normal_vec = true;
  // Frees the kernel's tables on every way out of the function. The result starts zeroed, so the
  // destructor has a defined value to work on even when the call fails.
  struct Result {
    VX_TOPOL_facet_2_r_s r{};
    ~Result() { VX_TOPOL_facet_2_r_f(&r); }
  } held;
  VX_TOPOL_facet_2_r_s& r = held.r;
  if (VX_TOPOL_facet_2(1, &face, nullptr, &options, &choice, &r) != 0 || r.status != 0) return false;
  const auto* facetFin = table(r, VX_facet_table_facet_fin_c);
  const auto* finData = table(r, VX_facet_table_fin_data_c);
  const auto* pointIdx = table(r, VX_facet_table_data_point_idx_c);
  const auto* normalIdx = table(r, VX_facet_table_data_normal_idx_c);
  const auto* pts = table(r, VX_facet_table_point_vec_c);
  const auto* nrm = table(r, VX_facet_table_normal_vec_c);
  // The normal tables are not required; a face without them is still accepted.
  const bool ok = facetFin && finData && pointIdx && pts;
  if (ok) {
    // Table indices start at 0 for each face, while the mesh numbers its vertices across the whole
    // body. If earlier faces left 8 vertices, data point 3 of this face becomes vertex 11.
    const int base = static_cast<int>(mesh.points.size() / 3);
    // Taken before this face's triangles are added, so it is the index of its first one.
    mesh.faceStarts.push_back(static_cast<int>(mesh.triangles.size() / 3));
    const auto* pv = static_cast<const VX_VECTOR_s*>(pts->data);
    const auto* nv = nrm ? static_cast<const VX_VECTOR_s*>(nrm->data) : nullptr;
    // One mesh vertex is made per data point, not per distinct position, so a position used with
    // two normals appears twice.
    for (int i = 0; i < pointIdx->length; ++i) {
      const VX_VECTOR_s& q = pv[static_cast<const int*>(pointIdx->data)[i]];
      mesh.points.insert(mesh.points.end(), {q.x, q.y, q.z});
      // A zero vector fills in for a missing normal, which keeps normals in step with points.
      VX_VECTOR_s n{0, 0, 0};
      if (nv && normalIdx) n = nv[static_cast<const int*>(normalIdx->data)[i]];
      mesh.normals.insert(mesh.normals.end(), {n.x, n.y, n.z});
    }
    const auto* pairs = static_cast<const VX_facet_pair_s*>(facetFin->data);
    const auto* data = static_cast<const int*>(finData->data);
    // Goes from facet fin to data point to mesh vertex. Three successive entries make one
    // triangle, so the order of the table has to be kept.
    for (int k = 0; k < facetFin->length; ++k) mesh.triangles.push_back(base + data[pairs[k].second]);
  }
  return ok;
}

template <class T>
void store(FACET_body* body, OM::AttributeId att, const std::vector<T>& values) {
  // The length is set first so that each element written below has its place; an array left from
  // an earlier, longer mesh is cut as well.
  OM_set_array_length(body, att, static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    if constexpr (std::is_same_v<T, double>)
      OM_set_real_elem(body, att, static_cast<int>(i), values[i]);
    else
      OM_set_int_elem(body, att, static_cast<int>(i), values[i]);
  }
}

FACET_body* facetBody(tag_t tag) { return Facet::BodyOfTag(tag); }

}  // namespace

// 0 means that no mesh was stored under this tag through storeMesh in this session. Callers
// compare it to tell whether a mesh they hold is still current.
unsigned Facet::MeshVersion(tag_t tag) {
  const auto it = meshVersions().find(tag);
  return it == meshVersions().end() ? 0 : it->second;
}

FACET_body* Facet::BodyOfTag(tag_t tag) {
  if (tag == 0) return nullptr;
  RM_entity* e = RM_ask_entity_of_tag(tag, 0);
  // The class test comes before the cast, so a tag of another kind of entity yields null instead
  // of a wrongly typed pointer. Subclasses pass.
  return e && OM_IsSubClass(OM_ask_object_class(e), FACET_bodyClassId) ? static_cast<FACET_body*>(e) : nullptr;
}

}  // namespace Vorn

using Vorn::FACET_body;

namespace Vorn {
namespace {

// The mesh of every face of a kernel body. Codes: 0; FACET_ERR_not_body;
// FACET_ERR_failed.
int meshBody(int body, const Facet::Parameters* parameters, Mesh* mesh) {
  int cls = 0, n = 0;
  // The faces are held so that a kernel failure raised inside frees them.
  KernelArray<int> faces;
  if (body == 0 || VX_ENTITY_ask_class(body, &cls) != 0 || cls != VX_CLASS_body) return FACET_ERR_not_body;
  // A body without faces is reported as no body too, so an empty mesh does not reach the store.
  if (VX_BODY_ask_faces(body, &n, faces.out()) != 0 || n == 0) return FACET_ERR_not_body;
  const Facet::Parameters p = parameters ? *parameters : Facet::Parameters{};
  bool ok = true;
  // Stops at the first face that fails. The mesh is then partly filled, and both callers drop it
  // on a nonzero code.
  for (int i = 0; i < n && ok; ++i) ok = meshFace(faces[static_cast<size_t>(i)], p, *mesh);
  return ok ? 0 : FACET_ERR_failed;
}

void storeMesh(FACET_body* fb, const Mesh& mesh) {
  static unsigned stored = 0;
  // One counter serves all bodies, so a replaced mesh gets a new number: storing A, B and A again
  // leaves A at 3 and B at 2.
  meshVersions()[OM_ask_object_tag(fb)] = ++stored;
  store(fb, FACET_body::pointsAttId, mesh.points);
  store(fb, FACET_body::normalsAttId, mesh.normals);
  store(fb, FACET_body::trianglesAttId, mesh.triangles);
  store(fb, FACET_body::faceStartsAttId, mesh.faceStarts);
}

}  // namespace
}  // namespace Vorn

extern "C" {

void FACET_ask_faceting_parms(Vorn::Facet::Parameters* parameters) {
  if (parameters) *parameters = Vorn::Facet::Parameters{};
}

int FACET_facet_kernvex_body(tag_t part, int body, const char* name, const Vorn::Facet::Parameters* parameters,
                             tag_t* facet_body) {
  (void)name;
  // Cleared before the first check, so a caller sees 0 after any failure.
  if (facet_body) *facet_body = 0;
  if (PART_ask_units(part) < 0) return FACET_ERR_bad_part;
  // Meshing comes before the entity is created, so a body that cannot be faceted leaves no empty
  // facet body in the part.
  Vorn::Mesh mesh;
  if (const int code = Vorn::meshBody(body, parameters, &mesh)) return code;
  const tag_t work = CONTEXT_ask_work_part();
  // The work part is switched to the target part for the creation and put back straight after,
  // before the return code is looked at, so a failed creation restores it too.
  if (work != part) CONTEXT_set_work_part(part);
  tag_t tag = 0;
  const int rc = RM_create_entity_of_class(Vorn::FACET_bodyClassId, RM_type_facet, FACET_subtype_body, &tag);
  if (work != part && work != 0) CONTEXT_set_work_part(work);
  if (rc != 0) return rc;
  Vorn::storeMesh(Vorn::facetBody(tag), mesh);
  if (facet_body) *facet_body = tag;
  return 0;
}

logical FACET_is_tq_body(tag_t model) { return Vorn::facetBody(model) != nullptr; }

logical FACET_is_subbody(tag_t face) {
  int type = 0, subtype = 0;
  return RM_ask_entity_type_and_subtype(face, &type, &subtype) == 0 && type == RM_type_facet &&
         subtype == FACET_subtype_face;
}

// Every output is optional, and none is written when the tag is no facet body. Counts come from
// array lengths: 36 triangle indices are 12 triangles.
logical FACET_ask_mesh_sizes(tag_t facet_body, int* n_faces, int* n_vertices, int* n_triangles) {
  const FACET_body* fb = Vorn::facetBody(facet_body);
  if (!fb) return false;
  if (n_faces) *n_faces = OM_vask_array_length(fb, FACET_body::faceStartsAttId);
  if (n_vertices) *n_vertices = OM_vask_array_length(fb, FACET_body::pointsAttId) / 3;
  if (n_triangles) *n_triangles = OM_vask_array_length(fb, FACET_body::trianglesAttId) / 3;
  return true;
}

}  // extern "C"

namespace Vorn {
namespace Facet {

// A solid's prototype: one facet body kept per solid body entity, meshed
// again from the solid's kernel body at every demand so that it never
// shows an older shape; regenerate makes a new one in its place.
tag_t SolidToFacetQuery::DemandPrototypeFacetBody(const DemandOptions& options) const {
  // The objects as well as the tags are kept: an entry whose solid or
  // prototype went (and whose tag now names something else) is not used.
  struct Kept {
    OM_object_t* solid;
    tag_t prototype;
    OM_object_t* object;
  };
  // Shared by all queries, so a second query object for the same solid finds the same prototype.
  static std::map<tag_t, Kept> kept;
  int type = 0, subtype = 0;
  if (!solid_ || RM_ask_entity_type_and_subtype(solid_, &type, &subtype) != 0 || type != RM_type_solid ||
      subtype != 0)
    return 0;
  const int body = static_cast<int>(ES_solid_ask_kernvex_tag(solid_));
  auto it = kept.find(solid_);
  FACET_body* prototype = nullptr;
  // Both tags must still lead to the objects recorded with them; otherwise the entry is ignored
  // and overwritten further down.
  if (it != kept.end() && it->second.solid == TAG_ask_pointer_of_tag(solid_) &&
      it->second.object == TAG_ask_pointer_of_tag(it->second.prototype))
    prototype = facetBody(it->second.prototype);
  if (prototype && options.regenerate) {
    // Copied out because the deletion takes an array of tags. Clearing prototype then sends
    // control on to the creation below.
    const tag_t old = it->second.prototype;
    UPDATE_delete_objects_immediately(1, &old);
    prototype = nullptr;
  }
  if (prototype) {
    Mesh mesh;
    // Meshed into a local first, so a failure returns 0 and leaves the stored arrays as they were.
    // Null parameters mean the same defaults as at creation.
    if (meshBody(body, nullptr, &mesh) != 0) return 0;
    storeMesh(prototype, mesh);
    return it->second.prototype;
  }
  tag_t made = 0;
  if (FACET_facet_kernvex_body(PART_ask_part_of_object(solid_), body, "", nullptr, &made) != 0) return 0;
  // Assigning replaces a stale or deleted entry for this solid.
  kept[solid_] = Kept{TAG_ask_pointer_of_tag(solid_), made, TAG_ask_pointer_of_tag(made)};
  return made;
}

}  // namespace Facet
}  // namespace Vorn
