// The host's job for intersection curves: a datum plane at z = 20 against a
// 100 x 60 x 40 mm block, computed through the library's intersection curve
// entry point; the curves it made, their total length (the block's girth,
// 320 mm) and the block left as it was.

#include "demo_intersection.h"

#include <cstdio>

#include "curves/icurves_data.h"
#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"

namespace {

double curveLength(tag_t curve) {
  OZ_CURVE_struct_s* record = evcrvu(curve);
  if (!record) host::fail("the record of a curve", 1);
  double limits[2] = {0, 0}, length = 0;
  const int code = EVC_ask_curve_limits(record, limits) != 0 ? 1 : ev_crv_length(record, limits, &length);
  evcrvf(record);
  host::check("the length of a curve", code);
  return length;
}

}  // namespace

int runDemoIntersection(void* library) {
  int block = 0;
  try {
    using Create = void (*)(ICURVES_update_data_t*, int*, Vorn::CM_reference***, Vorn::CM_reference***, unsigned**,
                            Vorn::OM::Set*);
    auto init = host::symbol<void (*)(ICURVES_update_data_t*)>(library, "ICURVES_init_update_data");
    auto create = host::symbol<Create>(library, "ICURVES_create_optimized_icurves");
    tag_t part = 0;
    host::check("creating the part", PART_create("brenfold intersection curves", PART_units_millimetres, &part));
    host::check("making it the work part", CONTEXT_set_work_part(part));
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};  // a corner at the origin
    host::check("kernel block",
                VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
    const double origin[3] = {0, 0, 20}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t plane = DPLANE_create_doubles(part, 1, origin, frame);
    if (!plane) host::fail("the datum plane z = 20", 1);
    ICURVES_update_data_t data;
    init(&data);
    data.type_1 = ICURVES_datum_planes;
    data.count_1 = 1;
    data.planes_1 = &plane;
    data.type_2 = ICURVES_bodies;
    data.count_2 = 1;
    data.entities_2 = &block;
    int count = 0;
    Vorn::CM_reference **refs1 = nullptr, **refs2 = nullptr;
    unsigned* curves = nullptr;
    try {
      create(&data, &count, &refs1, &refs2, &curves, nullptr);
    } catch (const Vorn::Error::Exception& e) {  // the entry point raises its failures: this step's code
      e.endHandling();
      host::fail("intersecting the plane with the block", e.askCode());
    }
    double total = 0;
    for (int i = 0; i < count; ++i) total += curveLength(curves[i]);  // records are in part units
    int faces = 0, *face_tags = nullptr;
    host::check("faces of the block", VX_BODY_ask_faces(block, &faces, &face_tags));
    VX_MEMORY_free(face_tags);
    std::printf("intersection curves: datum plane z = 20 with a 100 x 60 x 40 mm block: %d curves, total length "
                "%.3f mm (the block still has %d faces)\n",
                count, total, faces);
    for (int i = 0; i < count; ++i) {
      tag_t c = curves[i];
      EVM_free_wb_curve(&c);
    }
    SM_free(refs1);
    SM_free(refs2);
    SM_free(curves);
    VX_ENTITY_delete(1, &block);
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "intersection curves: %s failed (%d)\n", f.what.c_str(), f.code);
    if (block) VX_ENTITY_delete(1, &block);
    return f.code;
  }
}
