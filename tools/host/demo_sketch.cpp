// The sketch job of the host's main job: sketches made by the builders as a
// journal drives them (in place on the top face, along a line, an
// intersection point in a sketch), and a sketch intersection curve on the
// block, updated after its plane moved.

#include "demo_sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "docshape/section.h"
#include "document/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "host_support.h"
#include "document/es.h"
#include "document/exp.h"
#include "featurebase/select_object.h"
#include "reckon/entity.h"
#include "scribe/jam.h"
#include "scribe/sketch_object_interfaces.h"
#include "shapeutil/on_path.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::classId;
using host::fail;
using host::symbol;
using Vorn::FEATURE_RECORD;

using FixedPlaneFn = int (*)(const double point[3], const double matrix[9], FEATURE_RECORD** out);
using CurvesFn = int (*)(FEATURE_RECORD* record, tag_t** curves);

Vorn::FACE_REFERENCE* PlaneAt(void* library, double x) {
  const double origin[3] = {x, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  FEATURE_RECORD* plane = nullptr;
  check("a datum plane x = constant", symbol<FixedPlaneFn>(library, "ABS_DPLANE_create_frec")(origin, frame, &plane));
  Vorn::FACE_REFERENCE* face = FREF_create_dplane_fref(plane);
  if (!face) fail("the datum plane's reference", 1);
  return face;
}

struct Loop {
  std::vector<tag_t> curves;
  double length = 0, x = 0;
  bool closed = false;
};

Loop LoopOf(void* library, FEATURE_RECORD* record) {
  tag_t* array = nullptr;
  const int n = symbol<CurvesFn>(library, "Sketch_IntersectionCurve_ask_curves_of_frec")(record, &array);
  Loop loop;
  loop.curves.assign(array, array + n);
  SM_free(array);
  double first[3] = {0, 0, 0}, last[3] = {0, 0, 0};
  for (size_t i = 0; i < loop.curves.size(); ++i) {
    double s[3], e[3];
    check("the ends of a curve", em20(loop.curves[i], s, e));
    loop.length += std::hypot(e[0] - s[0], e[1] - s[1], e[2] - s[2]);
    loop.x = s[0];
    if (i == 0) std::copy(s, s + 3, first);
    std::copy(e, e + 3, last);
  }
  loop.closed = n > 0 && std::hypot(first[0] - last[0], first[1] - last[1], first[2] - last[2]) < 1e-6;
  return loop;
}

using FixedAxisFn = int (*)(const double origin[3], const double point[3], FEATURE_RECORD** out);
// The builders' C++ entry points.
using PointBuilderFn = OM_object_t* (*)(Vorn::CM_part* part, FEATURE_RECORD* feature);
using CommitFn = tag_t (*)(OM_object_t* builder);
using RailFn = Vorn::SC_section* (*)(OM_object_t* builder);
using UpdateDataFn = void (*)(OM_object_t* builder);

template <class T>
T* Interface(const char* name) {
  auto* i = static_cast<T*>(Vorn::JAM::ClassInitializer::GetUnjournalledInterface(name));
  if (!i) fail(std::string("the automation class ") + name, 1);
  return i;
}

// A datum axis along x through the origin, with its reference.
tag_t AxisX(void* library) {
  const double origin[3] = {0, 0, 0}, point[3] = {10, 0, 0};
  FEATURE_RECORD* axis = nullptr;
  check("a datum axis along x", symbol<FixedAxisFn>(library, "ABS_DAXIS_create_frec")(origin, point, &axis));
  if (!EREF_create_daxis_eref(axis)) fail("the datum axis's reference", 1);
  return FREC_ask_body_eid_p(axis);
}

// A sketch in place on the plane (a face or datum plane entity) oriented by the axis.
tag_t InPlace(void* library, tag_t part, tag_t plane, tag_t axis) {
  tag_t tag = 0;
  check("an in-place sketch builder",
        Interface<Vorn::JAM::SketchCollection_Interface>("SketchCollection")->CreateNewSketchInPlaceBuilder(part, 0, &tag));
  OM_object_t* builder = TAG_ask_pointer_of_tag(tag);
  const int cls = OM_ask_object_class(builder);
  static_cast<Vorn::SELECT_OBJECT*>(OM_ask_pointer(builder, host::attribute(cls, "m_planeOrFace")))->SetValue(plane);
  static_cast<Vorn::SELECT_OBJECT*>(OM_ask_pointer(builder, host::attribute(cls, "m_axis")))->SetValue(axis);
  JAM_start_call(JAM_lookup_or_create_class("SketchInPlaceBuilder"), "Commit", nullptr);
  const tag_t sketch = symbol<CommitFn>(library, "_ZN4Vorn8SketchJA20SketchInPlaceBuilder6commitEv")(builder);
  JAM_end_call(0);
  check("destroying the builder", Interface<Vorn::JAM::Builder_Interface>("Builder")->Destroy(tag));
  if (!sketch) fail("the in-place sketch", 1);
  return sketch;
}

struct Placement {
  double rows[3][3], origin[3];
};
Placement PlacementOf(tag_t sketch) {
  double m[16];
  check("the sketch's matrix", SKET_ask_sketch_matrix(sketch, m));
  Placement p{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) p.rows[r][c] = m[4 * r + c];
    p.origin[r] = m[4 * r + 3];
  }
  return p;
}

// The kernel edge of the block whose ends both lie at the two coordinates.
int EdgeAt(int block, int axis1, double v1, int axis2, double v2) {
  int n = 0;
  int* edges = nullptr;
  check("the block's edges", VX_BODY_ask_edges(block, &n, &edges));
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    VX_BOX_s box{};
    auto flat = [&](int a, double v) {
      return std::fabs(box.coord[a] - v * pxsfac[0]) < 1e-9 && std::fabs(box.coord[a + 3] - v * pxsfac[0]) < 1e-9;
    };
    if (VX_TOPOL_find_box(edges[i], &box) == 0 && flat(axis1, v1) && flat(axis2, v2)) found = edges[i];
  }
  VX_MEMORY_free(edges);
  if (!found) fail("an edge of the block", 1);
  return found;
}

void Builders(void* library, const host::BlockPart& b) {
  // In place on the top face, oriented by a datum axis along x.
  const int top = host::flatFace(b.block, 2, 40);
  tag_t topFace = 0;
  check("the top face's entity", ES_create_solid_entity(b.part, static_cast<tag_t>(top), 2, &topFace));
  if (!FREF_ask_fref_of_face(top)) fail("the top face's reference", 1);
  const tag_t axis = AxisX(library);
  const Placement onTop = PlacementOf(InPlace(library, b.part, topFace, axis));
  std::printf("sketch in place on the top face, oriented by the datum axis along x: rows %s, %s, %s\n",
              host::vec(onTop.rows[0]).c_str(), host::vec(onTop.rows[1]).c_str(), host::vec(onTop.rows[2]).c_str());
  // Along the line (0, 0, 40) to (100, 0, 40) at 25 percent.
  const double ends[6] = {0, 0, 40, 100, 0, 40};
  tag_t line = 0;
  check("the path line", ES_create_line_in_part(b.part, ends, &line));
  tag_t tag = 0;
  check("a sketch along a path builder",
        Interface<Vorn::JAM::SketchCollection_Interface>("SketchCollection")->CreateSketchAlongPathBuilder(b.part, 0, &tag));
  OM_object_t* along = TAG_ask_pointer_of_tag(tag);
  const int cls = OM_ask_object_class(along);
  check("the path", SC_section_add_input(static_cast<Vorn::SC_section*>(OM_ask_pointer(along, host::attribute(cls, "m_section"))), line));
  auto* location = static_cast<Vorn::OnPathDimBuilder*>(OM_ask_pointer(along, host::attribute(cls, "m_planeLocation")));
  check("the location along the path", EXP_edit_exp(b.part, location->GetExp(), "25"));
  JAM_start_call(JAM_lookup_or_create_class("SketchAlongPathBuilder"), "Commit", nullptr);
  const tag_t onPath = symbol<CommitFn>(library, "_ZN4Vorn8SketchJA22SketchAlongPathBuilder6commitEv")(along);
  JAM_end_call(0);
  check("destroying the builder", Interface<Vorn::JAM::Builder_Interface>("Builder")->Destroy(tag));
  const Placement p = PlacementOf(onPath);
  std::printf("sketch along the line (0, 0, 40) to (100, 0, 40) at 25 percent: plane through %s, normal %s\n",
              host::vec(p.origin).c_str(), host::vec(p.rows[2]).c_str());
  // The edge x = 100, y = 0 crossing a sketch on z = 20.
  const double at[3] = {0, 0, 20}, xy[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  FEATURE_RECORD* plane = nullptr;
  check("a datum plane z = 20", symbol<FixedPlaneFn>(library, "ABS_DPLANE_create_frec")(at, xy, &plane));
  if (!FREF_create_dplane_fref(plane)) fail("the datum plane's reference", 1);
  const tag_t low = InPlace(library, b.part, FREC_ask_body_eid_p(plane), axis);
  check("activating the sketch on z = 20", SKET_activate_sketch(low));
  OM_object_t* point = symbol<PointBuilderFn>(
      library, "_ZN4Vorn8SketchJA31IntersectionPointBuilderFactory6CreateEPNS_7CM_partEPNS_14FEATURE_RECORDE")(nullptr, nullptr);
  if (!point) fail("a sketch intersection point builder", 1);
  Vorn::EDGE_REFERENCE* rail = EREF_ask_eref_of_edge(EdgeAt(b.block, 0, 100, 1, 0));
  if (!rail) fail("the edge's reference", 1);
  check("the rail", SC_section_add_input(
                        symbol<RailFn>(library, "_ZN4Vorn8SketchJA24IntersectionPointBuilder7GetRailEv")(point),
                        OM_ask_object_tag(rail)));
  symbol<UpdateDataFn>(library, "_ZN4Vorn8SketchJA24IntersectionPointBuilder10UpdateDataEv")(point);
  tag_t made = 0;
  check("committing the intersection point",
        Interface<Vorn::JAM::Builder_Interface>("Builder")->Commit(OM_ask_object_tag(point), &made));
  check("destroying the builder", Interface<Vorn::JAM::Builder_Interface>("Builder")->Destroy(OM_ask_object_tag(point)));
  OM_object_t* parms = FREC_ask_parms(static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(made)));
  const tag_t onRail = OM_ask_tag(parms, host::attribute(OM_ask_object_class(parms), "point_on_rail"));
  double crossing[3] = {0, 0, 0};
  check("the intersection point", ES_ask_coordinates_of_point(onRail, crossing));
  std::printf("intersection point of the edge x = 100, y = 0 with the sketch on z = 20: %s, %s\n",
              host::vec(crossing).c_str(), SKET_ask_sketch_of_member(onRail) == low ? "in the sketch" : "not in it");
  check("deactivating the sketch", SKET_activate_sketch(0));
}

void Update(FEATURE_RECORD* record) {
  int created = 0;
  check("updating the sketch intersection curve", FMI_invoke_create_body(record, 2, &created));
}

void job(void* library) {
  const host::BlockPart b = host::blockPart("brenfold sketches");
  const double rows[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  Vorn::SKETCH_new_sketch* sketch = Vorn::SKETCH_new_sketchFactory::Sketch(b.part, "SKETCH_000", rows);
  if (!sketch) fail("a sketch on the datum plane x = 50", 1);
  const tag_t sketchTag = OM_ask_object_tag(sketch);
  check("activating the sketch", SKET_activate_sketch(sketchTag));

  FEATURE_RECORD* record = nullptr;
  check("the sketch intersection curve", CM_create_frec(classId("Vorn::Sketch::IntersectionCurveParms"), &record));
  OM_object_t* parms = FREC_ask_parms(record);
  const int cls = OM_ask_object_class(parms);
  OM_set_real(parms, host::attribute(cls, "m_distTolerance"), 0.01);
  OM_set_real(parms, host::attribute(cls, "m_angTolerance"), 0.5);
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(b.part);
  // front y = 0, back y = 60, bottom z = 0, top z = 40
  const int sides[4][2] = {{1, 0}, {1, 60}, {2, 0}, {2, 40}};
  for (const auto& side : sides) {
    Vorn::FACE_REFERENCE* ref = FREF_ask_fref_of_face(host::flatFace(b.block, side[0], side[1]));
    if (!ref) fail("a face reference of the block", 1);
    check("a face of the collector", SC_collector_add_input(faces, OM_ask_object_tag(ref)));
  }
  OM_set_pointer(parms, host::attribute(cls, "m_faceCollector"), faces);
  OM_set_pointer(parms, host::attribute(cls, "m_placementFace"), PlaneAt(library, 50));
  Update(record);
  const Loop first = LoopOf(library, record);
  size_t inSketch = 0;
  for (tag_t c : first.curves) inSketch += SKET_ask_parent_sketch(c) == sketchTag;
  std::printf("sketch intersection curve:\n  the datum plane x = 50 and the block's four side faces: %s, %zu lines, "
              "length %.6g, %zu in the sketch\n",
              first.closed ? "closed" : "open", first.curves.size(), first.length, inSketch);
  OM_set_pointer(parms, host::attribute(cls, "m_placementFace"), PlaneAt(library, 70));
  Update(record);
  const Loop moved = LoopOf(library, record);
  std::vector<tag_t> a = first.curves, m = moved.curves;
  std::sort(a.begin(), a.end());
  std::sort(m.begin(), m.end());
  std::printf("  moved to the datum plane x = 70 and updated: %s, length %.6g at x = %.6g, the %zu curve tags %s\n",
              moved.closed ? "closed" : "open", moved.length, moved.x, moved.curves.size(),
              a == m ? "unchanged" : "changed");
  check("deactivating the sketch", SKET_activate_sketch(0));
  Builders(library, b);
}

}  // namespace

int runDemoSketches(void* library) {
  return host::runJob("sketches", [&] { job(library); });
}
