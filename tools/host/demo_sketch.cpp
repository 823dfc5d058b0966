// The sketch job of the host's main job: a sketch intersection curve on the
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
#include "reckon/entity.h"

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
}

}  // namespace

int runDemoSketches(void* library) {
  return host::runJob("sketches", [&] { job(library); });
}
