#pragma once
// Private kernel state: the entity table, the firewall every entry point runs
// through, and helpers shared by the function families.

#include <cstring>
#include <functional>
#include <memory>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "occt.h"
#include "vxengine/vx.h"

class BRepAlgoAPI_Section;
class BRepTopAdaptor_FClass2d;
class GeomAPI_ProjectPointOnSurf;
class IntCurvesFace_Intersector;
class gp_Pnt2d;

namespace vx {

struct FaceOutline;

// The polynomial B-surface with its first and last spans in one direction
// continued by their own polynomials for the length (kernel lengths along
// the surface) at both ends; its parameters and interior knots stay
// (surface_extend.cpp). Fails with VX_ERROR_general_failure.
Handle(Geom_BSplineSurface) continue_spans(const Handle(Geom_BSplineSurface)& s, bool in_u, double length);

// A failure inside the kernel: unwinds to the firewall, which restores the state.
struct Failure {
  int code;
};
[[noreturn]] inline void fail(int code) { throw Failure{code}; }

// Linear precision reported to callers; OCCT works at its own confusion (1e-7),
// which every tolerance passed to it is clamped to.
constexpr double kPrecision = 1e-8;
constexpr double kOccTol = 1e-7;
// Half size of the modelling space; unbounded geometry is bounded by it.
constexpr double kSizeBox = 1000.0;

enum class Kind { None, Body, Shell, Face, Loop, Fin, Edge, Vertex, Curve, Surface, Point, Transf, Partition, Group, Snapshot };

struct Record;
// The records of a body at one moment: the body's own first, then its
// sub-entities, attached geometry and groups, by tag.
using SavedRecords = std::vector<std::pair<int, Record>>;

// One entity. Records are values: a before-image in a mark journal is a copy,
// and the OCCT data it refers to is never changed in place (every operation that
// would change shared OCCT data runs on a copy).
struct Record {
  Kind kind = Kind::None;
  int cls = 0;
  int partition = 0;
  int body = 0;         // owning body of topology and attached geometry
  TopoDS_Shape shape;   // body: the whole shape; sub-entity: as it occurs in the body
  Handle(Geom_Curve) curve;         // geometry: exactly one of curve, surf, point is set
  Handle(Geom_Surface) surf;
  Handle(Geom_CartesianPoint) point;
  // SP-curves: their (u, v) curve (a Geom2d_BSplineCurve) and its surface,
  // held with the record so that they go with it.
  Handle(Standard_Transient) uv;
  int uv_surf = 0;
  double bound[4] = {0, 0, 0, 0};   // stored interval / uv box of unbounded geometry
  gp_GTrsf trsf;        // transforms
  bool similarity = false;  // trsf is a similarity, held exactly in sim
  gp_Trsf sim;
  int geom_tag = 0;     // face, edge, vertex: tag of its geometry once asked
  bool detached = false;  // face: its geometry detached, to be attached again
  // fins
  int fin_face = 0, fin_edge = 0, fin_loop = 0;
  TopAbs_Orientation fin_orient = TopAbs_FORWARD;
  std::vector<int> subs;  // body: every sub-entity and attached geometry tag
  // Groups: the members (faces, edges, vertices of the owning body) and the
  // caller's key; the owning body is `body`.
  std::vector<int> members;
  int group_key = 0;
  // Body snapshots: the body and its records when the snapshot was taken
  // (shared by the copies a mark journal keeps; never changed).
  int saved_body = 0;
  std::shared_ptr<const SavedRecords> saved;
  // Topology: the box last found, for the shape it was found for (a record
  // given another shape finds its box again).
  mutable TopoDS_Shape boxed;
  mutable double box[6] = {0, 0, 0, 0, 0, 0};
  // Faces: the last two extremes found (directions d1, d2, d3, then the
  // point), for the shape they were found for.
  mutable TopoDS_Shape extremed;
  mutable double extremes[2][12] = {};
  mutable int extreme_count = 0;
  // Faces: the classifier of its parameter space last built, for the shape
  // it was built for (shared by the copies a mark journal keeps).
  mutable TopoDS_Shape classified;
  mutable std::shared_ptr<BRepTopAdaptor_FClass2d> classifier;
  mutable std::shared_ptr<const FaceOutline> outline;  // with the classifier
  // Faces: the parameter box last found (u0, u1, v0, v1), for the shape it
  // was found for.
  mutable TopoDS_Shape uv_boxed;
  mutable double uv_box[4] = {0, 0, 0, 0};
  // Surfaces: the point projector last made (its sample grid built once),
  // for the surface and box it was made for (shared like the classifier).
  mutable Handle(Geom_Surface) projected;
  mutable double projected_box[4] = {0, 0, 0, 0};
  mutable std::shared_ptr<GeomAPI_ProjectPointOnSurf> projector;
  // Faces: the curve intersector last made (its classifier built once), for
  // the shape it was made for.
  mutable TopoDS_Shape intersected;
  mutable std::shared_ptr<IntCurvesFace_Intersector> intersector;
};

// --- entity table -------------------------------------------------------------
const Record* find(int tag);
const Record& get(int tag);                         // VX_ERROR_not_an_entity
const Record& get(int tag, Kind kind);              // also VX_ERROR_wrong_class
int create(Record rec);                             // journaled
int next_tag();                                     // the tag create() gives next
int create_at(int tag, Record rec);                 // a tag not below next_tag(); journaled
void reserve_tags_to(int tag);                      // create() hands out only tags above this one
void update(int tag, Record rec);                   // journaled
void erase(int tag);                                // journaled
// Adds a tag to a body's list of sub-entities; the journal keeps only the
// list's former length, so the cost does not follow the size of the body.
void append_sub(int body, int tag);
int current_partition();
void set_current_partition(int partition);
int entity_count();
int tag_of_shape(const TopoDS_Shape& s);            // sub-entity tag, or 0
int tag_of_geom(const Standard_Transient* g);       // geometry tag, or 0
int tag_of_fin(int face, int edge, TopAbs_Orientation o);
void for_each_entity(const std::function<void(int, const Record&)>& fn);
// Change epoch of the table (VXP_ask_change_epoch).
uint64_t change_epoch();

// Bodies and their sub-entities
int make_body(const TopoDS_Shape& shape);
// A shell holding a copy of one face (geometry copied, nothing shared with
// the face's body) and the copy of the face in it.
TopoDS_Shell copy_face_shell(const TopoDS_Shape& face, TopoDS_Shape* copied_face);
// Gives the body a new shape: sub-entities found unchanged keep their tags, as do
// the first products of modified ones (through the history when given).
void rebuild_body(int body, const TopoDS_Shape& shape, const BRepTools_History* history);
// Splits the body's faces by the section edges and rebuilds the body; the
// images of the section edges in the result, in section order.
std::vector<TopoDS_Shape> imprint_section(int body, const TopoDS_Shape& section, double tolerance);
// The same with the images kept apart: per section edge (explorer order) its
// edges in the result, and per face split (the body's old face) its pieces.
// The surface record's kept point projector over its box (a grid sampled
// once for every point asked): Perform, then read the answers.
GeomAPI_ProjectPointOnSurf& surface_projector(const Record& r);

struct SectionImages {
  std::vector<std::vector<TopoDS_Shape>> edges;
  std::vector<std::pair<TopoDS_Shape, std::vector<TopoDS_Shape>>> split_faces;
};
SectionImages imprint_section_images(int body, const TopoDS_Shape& section, double tolerance);
// The same for a section each of whose edges lies on the given face of the
// body (in section order; none for an edge of the body itself), each face
// split by its edges in place; none when that split cannot be made or is not
// sound, the body then as it was.
std::optional<SectionImages> imprint_on_faces(int body, const TopoDS_Shape& section,
                                              const std::vector<TopoDS_Shape>& faces);
// Builds the section (parameter curves on the first argument, and on the
// second when asked; fuzzy by the tolerance, arguments left whole) and
// answers its shape; fails with the code when it cannot be built.
TopoDS_Shape build_section(BRepAlgoAPI_Section& section, bool pcurves_on_2, double tolerance, int failure);
// Appends the tags of the shapes not in tags yet.
void add_distinct_tags(const std::vector<TopoDS_Shape>& shapes, std::vector<int>& tags);
void delete_body(int body);
// Live snapshots of the body, ascending.
std::vector<int> snapshots_of_body(int body);
// Live groups, ascending; those owned by the body.
std::vector<int> group_tags();
std::vector<int> groups_of_body(int body);
// A rebuilt body's groups: a member still in the body stays, and the
// products the old member's shape has in the history join it (every piece
// of a split face); members gone without products leave. old_shapes holds
// the body's sub-entities before the rebuild.
void groups_follow(int body, const std::vector<std::pair<int, TopoDS_Shape>>& old_shapes,
                   const BRepTools_History* history);
// Hands the groups of one body to another (bodies merged into one).
void move_groups(int from, int to);
// A shell of the faces as they are (closed when it closes).
TopoDS_Shape sheet_of_faces(const std::vector<TopoDS_Face>& faces);
// The faces of the shape in connected pieces, joined where they share a
// sub-shape of the joint's type (edges or vertices), in face order.
std::vector<std::vector<TopoDS_Face>> connected_faces(const TopoDS_Shape& shape, TopAbs_ShapeEnum joint);
int body_type(const TopoDS_Shape& s);

// Geometry entities
int make_curve(const Handle(Geom_Curve)& c, int body = 0);
int make_surface(const Handle(Geom_Surface)& s, int body = 0);
int make_point(const gp_Pnt& p, int body = 0);
int curve_class(const Handle(Geom_Curve)& c);
int surface_class(const Handle(Geom_Surface)& s);
Handle(Geom_Curve) curve_of(int tag);
Handle(Geom_Surface) surface_of(int tag);
int geom_tag_of_face(int face);
int geom_tag_of_edge(int edge);  // 0 when the edge has no 3-D curve
int geom_tag_of_vertex(int vertex);
VX_INTERVAL_s curve_interval(int curve);
VX_UVBOX_s surface_box(int surf);
// n + 1 points of the curve at even steps of its parameter over [t0, t1].
std::vector<gp_Pnt> curve_samples(const Handle(Geom_Curve)& c, double t0, double t1, int n);
// The VX_check_fault_*_c tokens of a surface entity, at most limit (0: all).
std::vector<int> surface_faults(int geom, bool full, int limit);

// Per-body topology index of one shape, made again when the body's shape
// changes; each map is built when it is first asked for.
class BodyIndex {
 public:
  explicit BodyIndex(const TopoDS_Shape& s = TopoDS_Shape()) : shape(s) {}
  const TopTools_IndexedMapOfShape& faces() const { return Sub(m_faces, TopAbs_FACE); }
  const TopTools_IndexedMapOfShape& edges() const { return Sub(m_edges, TopAbs_EDGE); }
  const TopTools_IndexedMapOfShape& vertices() const { return Sub(m_vertices, TopAbs_VERTEX); }
  const TopTools_IndexedMapOfShape& shells() const { return Sub(m_shells, TopAbs_SHELL); }
  const TopTools_IndexedMapOfShape& wires() const { return Sub(m_wires, TopAbs_WIRE); }
  // The faces of each edge, vertex and wire.
  const TopTools_IndexedDataMapOfShapeListOfShape& edge_faces() const { return Faces(m_edge_faces, TopAbs_EDGE); }
  const TopTools_IndexedDataMapOfShapeListOfShape& vertex_faces() const {
    return Faces(m_vertex_faces, TopAbs_VERTEX);
  }
  const TopTools_IndexedDataMapOfShapeListOfShape& wire_faces() const { return Faces(m_wire_faces, TopAbs_WIRE); }

  TopoDS_Shape shape;

 private:
  template <class Map>
  struct Lazy {
    Map map;
    bool built = false;
  };
  const TopTools_IndexedMapOfShape& Sub(Lazy<TopTools_IndexedMapOfShape>& m, TopAbs_ShapeEnum type) const {
    if (!m.built) {
      TopExp::MapShapes(shape, type, m.map);
      m.built = true;
    }
    return m.map;
  }
  const TopTools_IndexedDataMapOfShapeListOfShape& Faces(Lazy<TopTools_IndexedDataMapOfShapeListOfShape>& m,
                                                         TopAbs_ShapeEnum type) const {
    if (!m.built) {
      TopExp::MapShapesAndAncestors(shape, type, TopAbs_FACE, m.map);
      m.built = true;
    }
    return m.map;
  }
  mutable Lazy<TopTools_IndexedMapOfShape> m_faces, m_edges, m_vertices, m_shells, m_wires;
  mutable Lazy<TopTools_IndexedDataMapOfShapeListOfShape> m_edge_faces, m_vertex_faces, m_wire_faces;
};
const BodyIndex& body_index(int body);
// Fins of a loop in loop order, and the loops of a face (outer first).
std::vector<int> loop_fins(int loop);
std::vector<int> face_loops(int face);
std::vector<int> edge_fins(int edge);
std::vector<int> distinct_faces(const TopTools_ListOfShape& faces);

// --- conversions ----------------------------------------------------------------
inline gp_Pnt pnt(const VX_VECTOR_s& v) { return gp_Pnt(v.x, v.y, v.z); }
inline gp_Vec vec(const VX_VECTOR_s& v) { return gp_Vec(v.x, v.y, v.z); }
inline VX_VECTOR_s out(const gp_XYZ& p) { return VX_VECTOR_s{p.X(), p.Y(), p.Z()}; }
inline VX_VECTOR_s out(const gp_Pnt& p) { return out(p.XYZ()); }
inline VX_VECTOR_s out(const gp_Vec& p) { return out(p.XYZ()); }
inline VX_VECTOR_s out(const gp_Dir& p) { return out(p.XYZ()); }
gp_Dir unit_dir(const VX_VECTOR_s& v);  // VX_ERROR_not_a_unit_vector
gp_Ax3 axis3(const VX_AXIS2_sf_s& b);  // validates; a zero reference is chosen
VX_AXIS2_sf_s axis2_out(const gp_Ax3& a);
double tol_or(double t);
// Transform record of a 3x3 matrix and a translation; VX_ERROR_singular_transf
// for a singular matrix.
Record transform_record(const gp_Mat& mat, const gp_XYZ& move);

// The face's parameter box (u0, u1, v0, v1) as BRepTools::UVBounds finds
// it, found again only when the face has another shape.
const double* face_uv_box(int face);
// The classifier of a face's parameter space, built again only when the
// face has another shape than the one it was built for.
const BRepTopAdaptor_FClass2d& face_classifier(int face);
// The stretches of [a, b] of a curve lying on the face's surface that run in
// the face (its boundary counts), in order; none when the curve has no image
// on the surface.
std::optional<std::vector<VX_INTERVAL_s>> stretches_in_face(int face, const Handle(Geom_Curve)& c, double a,
                                                            double b);
// The state of a parameter point of the face, as its classifier answers it;
// a face bounded by straight parameter lines answers points clearly off its
// boundary, and points on it, from its outline without the classifier.
TopAbs_State classify_uv(int face, const gp_Pnt2d& uv);
// The general distance's choice among points about as near: of candidates
// offered in its order (vertices, then edges, then faces), the one that no
// later candidate betters by more than its precision.
constexpr double kDistanceTie = 1e-7;
struct NearestChoice {
  double ref = 1e300;
  int pick = -1;  // the candidate chosen, -1 for none
  void offer(double d, int what) {
    if (d < ref - kDistanceTie) {
      ref = d;
      pick = what;
    }
  }
};
// The nearest point of a plane face bounded by straight parameter lines to
// a point at the height above the parameter point, from the face's outline,
// chosen as the general distance chooses among points as near to its
// precision (a vertex before an edge before the face): inside (the foot),
// outside (a boundary point and its support, an edge or a vertex, in
// nearest), or unknown (no outline, the foot too near the boundary to count
// its crossings, or two vertices or edges about as near).
enum class PlaneFootSide { unknown, inside, outside };
struct BoundaryFoot {
  gp_Pnt point;
  TopoDS_Shape support;
};
PlaneFootSide plane_foot_side(int face, const gp_Pnt2d& uv, double height, BoundaryFoot* nearest);
// The nearest points of a straight edge and a curve over [t0, t1]: the
// points, the edge's parameter (an end's when the end is nearest, edge_end
// 0 or 1, else -1) and the curve's. False when the edge is no bounded line.
struct LineCurveNearest {
  double distance = 0.0;
  gp_Pnt on_edge, on_curve;
  double edge_parameter = 0.0, curve_parameter = 0.0;
  int edge_end = -1;
};
bool line_curve_nearest(const TopoDS_Edge& edge, const Handle(Geom_Curve)& curve, double t0, double t1,
                        LineCurveNearest* out);
// The nearest point of a face on a cylinder to p without the general
// distance, chosen among points as near to its precision as it
// chooses (a vertex, then an edge, then the face): the point, its support
// and, in the face, its parameters. False when the general distance must
// answer (another surface, a point on the axis, two vertices or edges about
// as near).
struct FacePointNearest {
  double distance = 0.0;
  gp_Pnt point;
  TopoDS_Shape support;
  bool in_face = false;
  double u = 0.0, v = 0.0;
};
bool face_point_direct(int face_tag, const TopoDS_Face& face, const gp_Pnt& p, FacePointNearest* out);
// The state of a parameter point of a face (of the table or not) as a
// classifier of the given parameter tolerance answers it, when the face's
// outline decides it (on the boundary, or clearly in or out); else
// TopAbs_UNKNOWN.
TopAbs_State outline_state(const TopoDS_Face& face, const gp_Pnt2d& uv, double tolerance);

// --- results ---------------------------------------------------------------------
void* alloc(size_t bytes);
template <class T>
T* alloc_array(size_t n) {
  return static_cast<T*>(alloc(n ? n * sizeof(T) : 1));
}
template <class T>
T* copy_array(const std::vector<T>& v) {
  T* p = alloc_array<T>(v.size());
  if (!v.empty()) std::memcpy(p, v.data(), v.size() * sizeof(T));
  return p;
}
// Publishes a tag list as a caller-freed array.
void put_tags(const std::vector<int>& tags, int* n, int** array);

template <class T>
void need(const T* p) {
  if (!p) fail(VX_ERROR_bad_value);
}

// One tracking record being gathered, and its publication as a caller-freed
// result (published whole or not at all; nothing when tracking is null).
struct Track {
  int type = VX_track_type_create_c;
  std::vector<int> originals, classes, products;
};
void put_tracking(const std::vector<Track>& tracks, VX_TOPOL_track_r_s* tracking);

// --- firewall ---------------------------------------------------------------------
// Every entry point runs its body through guard(): fault injection, for writing
// calls an internal mark that is rolled back on failure, conversion of OCCT and
// C++ failures into codes, the last-error record and the host's handler.
int enter(const char* function, bool writes);  // non-zero: fail at once with it
int leave(int code);                            // 0 or the code, after the handler
int report(const char* function, int code);     // a failed read: last error and handler
int current_failure();                          // code of the exception being handled

// Counters read on every call; reads take a short path when nothing special is on.
// depth and fail_in are kept apart: the short path tests both, and adjacent the
// two tests become one eight-byte load of the four-byte store of the call
// before, which the processor cannot forward.
struct CallState {
  int depth = 0;
  long calls = 0;
  int fail_in = 0;
};
extern CallState g_call;

template <class F>
int guard(const char* function, bool writes, F&& body) {
  if (!writes && g_call.depth == 0 && g_call.fail_in == 0) {
    g_call.depth = 1;
    ++g_call.calls;
    int code = 0;
    try {
      body();
    } catch (...) {  // the kernel's firewall: every failure becomes a kernel code (current_failure)
      code = current_failure();
    }
    g_call.depth = 0;
    return code ? report(function, code) : 0;
  }
  int code = enter(function, writes);
  if (code == 0) {
    try {
      body();
    } catch (...) {  // the kernel's firewall: every failure becomes a kernel code (current_failure)
      code = current_failure();
    }
  }
  return leave(code);
}

// Mark machinery used by the firewall and by VX_MARK_*.
int mark_create();
void mark_goto(int mark);
void mark_delete(int mark);
bool mark_is(int mark);
void journal(int tag, const Record* before);
void journal_append(int body, size_t subs_before);
void raw_set(int tag, const Record* rec);  // no journal
void raw_put(int tag, Record&& rec);       // raw_set of a record the caller gives up
void raw_truncate_subs(int body, size_t n);  // no journal
bool marks_active();

}  // namespace vx

// Read-only and writing entry points.
#define VX_READ(...) return ::vx::guard(__func__, false, [&]() __VA_ARGS__)
#define VX_WRITE(...) return ::vx::guard(__func__, true, [&]() __VA_ARGS__)
