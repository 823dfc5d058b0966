#pragma once
// Faceted display bodies: a triangle mesh of a kernel body kept as a part
// entity (type 139) of its own class. The mesh is made from a copy of the
// body's faces; the kernel body itself is not changed. Points are in kernel
// units, with one normal per vertex; triangles index the vertices, three per
// triangle, face by face.

#include "document/rm.h"

namespace Vorn {

extern int FACET_bodyClassId;

class FACET_body : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FACET_body"; }
  static OM::AttributeId pointsAttId, normalsAttId, trianglesAttId, faceStartsAttId;

  OM::ValueVla* points;      // 3 per vertex
  OM::ValueVla* normals;     // 3 per vertex
  OM::ValueVla* triangles;   // 3 vertex indices per triangle
  OM::ValueVla* faceStarts;  // first triangle of each face

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(FACET_body); }

 protected:
  FACET_body(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

namespace Facet {

// The facet body a tag names; null for any other tag.
FACET_body* BodyOfTag(tag_t tag);
// The facet version of a body: a count that grows each time a mesh is
// stored in a facet body in this process (0 before any).
unsigned MeshVersion(tag_t tag);

// Faceting parameters, in the order callers write them.
struct Parameters {
  int distanceToleranceOn = 0;   // 1: distanceTolerance bounds the chord distance
  double distanceTolerance = 0;  // kernel units
  double maxFacetWidth = 0;      // 0: none
  int allowNonTriangular = 0;    // facets are triangles whatever is asked
  int angleToleranceOn = 0;
  double angleTolerance = 0;     // radians
  bool shadedDisplayQuality = false;  // distances from the display's shaded tolerances
  double maxFacetSize = 0;       // 0: none
  int vertexNormals = 1;
};

}  // namespace Facet
}  // namespace Vorn

extern "C" {

// Subtypes of facet entities (type 139): a whole facet body, or one face of
// one. Bodies are made whole here, so no face entity is ever made.
enum FACET_subtype_e { FACET_subtype_body = 0, FACET_subtype_face = 4 };

enum FACET_error_e {
  FACET_ERR_not_body = 5530001,     // the tag is not a kernel body with faces
  FACET_ERR_failed = 5530002,       // the kernel could not facet a face
  FACET_ERR_bad_part = 5530003,     // the part is not a part
};

// The current faceting parameters (the library's defaults).
void FACET_ask_faceting_parms(Vorn::Facet::Parameters* parameters);
// A new facet body entity of the part meshing the kernel body. name: "" or
// null. Codes: 0 with *facet_body set; FACET_ERR_* (nothing made, *facet_body 0).
int FACET_facet_kernvex_body(tag_t part, int body, const char* name, const Vorn::Facet::Parameters* parameters,
                             tag_t* facet_body);
// Whether the tag is a facet body made here.
logical FACET_is_tq_body(tag_t model);
// Whether the tag is a face of a facet body (a facet entity of the face
// subtype); false for every other tag.
logical FACET_is_subbody(tag_t face);
// Sizes of a facet body's mesh; false (outputs untouched) for anything else.
logical FACET_ask_mesh_sizes(tag_t facet_body, int* n_faces, int* n_vertices, int* n_triangles);

// Queries of a facet body's mesh. The model of a facet body is the body
// itself, so each call that takes a model takes the body as well. Points
// are in kernel units; facets and vertices are numbered from 0.
enum { FACET_ERR_bad_index = 5530004 };  // a facet or vertex index out of range

// Number of facets (triangles); -1 for a tag that is no facet body.
int FACET_ask_number_of_facets(tag_t facet_body);
// The facet model of a facet body (the body itself); 0 for any other tag.
tag_t FACET_ask_model_of_topol(tag_t facet_body);
// Number of vertices: valid indices are 0 ... count - 1; -1 for a tag that
// is no facet body or model.
int FACET_ask_max_vertex_index(tag_t model);
// One vertex. Codes: 0; FACET_ERR_not_body; FACET_ERR_bad_index (point untouched).
int FACET_ask_vertex_of_index(tag_t model, int index, double point[3]);
// Every vertex, 3 doubles each, in a new array the caller frees with SM_free
// (null when there are none). plain: the facet topology has no sub-bodies,
// which is all this library makes. Answers the count, -1 for no facet body.
int FACET_ask_vertices_of_topology(tag_t model, double** vertices, logical plain);
// The vertex indices of a facet: answers their count (3), 0 for a bad index
// or tag (indices untouched).
int FACET_ask_vertex_indices_of_fct(tag_t facet_body, int facet, int indices[3]);
// The three vertices (9 doubles) or unit vertex normals of a facet. Codes:
// 0; FACET_ERR_not_body; FACET_ERR_bad_index (output untouched).
int FACET_ask_vertices_of_facet(tag_t facet_body, int facet, double vertices[9]);
int FACET_ask_normals_of_facet(tag_t facet_body, int facet, double normals[9]);

}  // extern "C"
