// The host's job for projected curves: the line (10, 10, 50) to (90, 50, 50)
// over a 100 x 60 x 40 mm block projected onto the block's top face along
// (0, 0, -1) and along the face normals through the library's face
// projection, and the point (50, 30, 100) along the normals; each output's
// ends and length are printed.

#include "demo_projection.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "curves/projected/cproj.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

using InitFn = void (*)(CPROJ_data_s*);
using OntoFaceFn = int (*)(const tag_t*, const tag_t*, const double*, CPROJ_data_s*, Vorn::OM::Set*, int*);
using PointsOntoFaceFn = void (*)(tag_t, int, CPROJ_data_s*, Vorn::OM::Set*, int*);

// The only member of the set; the step fails for any other count.
tag_t OnlyMember(Vorn::OM::Set* set, const char* what) {
  int n = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(set, &n, &tags);
  // The tag is copied out before the array is freed, and the array is freed before the test
  // because fail leaves the function. A single member whose tag is 0 fails as well.
  const tag_t t = n == 1 ? tags[0] : 0;
  SM_free(tags);
  if (!t) host::fail(what, 1);
  return t;
}

// "(x0, y0, z0) to (x1, y1, z1), L mm" of a curve.
std::string CurveText(tag_t curve) {
  OZ_CURVE_struct_s* r = evcrvu(curve);
  if (!r) host::fail("the record of a projected curve", 1);
  double lim[2] = {0, 0}, a[3], b[3], length = 0;
  // The chain stops at the first call that fails and gives 1; the length is computed only when
  // both ends were found, and then its own code is passed on. The ends and the length are read
  // only after the check below has passed.
  const int code = EVC_ask_curve_limits(r, lim) != 0 || evcrve(r, 0, lim[0], a) != 0 || evcrve(r, 0, lim[1], b) != 0
                       ? 1
                       : ev_crv_length(r, lim, &length);
  // Released ahead of the check, so that a failure does not leave the record behind.
  evcrvf(r);
  host::check("the ends and length of a projected curve", code);
  char text[160];
  std::snprintf(text, sizeof text, "(%.4g, %.4g, %.4g) to (%.4g, %.4g, %.4g), %.2f mm", a[0], a[1], a[2], b[0], b[1],
                b[2], length);
  return text;
}

}  // namespace

int runDemoProjection(void* library) {
  // The block and the sets are declared outside the try so that discard can reach them on success
  // and on failure alike. Zero or null means not created yet, which lets discard run after a
  // failure at any step.
  int block = 0;
  Vorn::OM::Set* along = nullptr;
  Vorn::OM::Set* normal = nullptr;
  Vorn::OM::Set* points = nullptr;
  auto discard = [&] {
    for (Vorn::OM::Set* s : {along, normal}) {
      if (!s) continue;
      int n = 0;
      tag_t* tags = nullptr;
      OM_flatten_tag_set(s, &n, &tags);
      // The projected curves are spline entities of the part.
      for (int i = 0; i < n; ++i) UPDATE_log_entity_to_delete(tags[i]);
      SM_free(tags);
      OM_delete_object(s);
    }
    if (points) OM_delete_object(points);
    along = normal = points = nullptr;
    // Carries out the deletions logged in the loop above, before the kernel block that the curves
    // were projected onto is deleted.
    UPDATE_do_delete_no_update();
    if (block) VX_ENTITY_delete(1, &block);
    block = 0;
  };
  try {
    auto init = host::symbol<InitFn>(library, "CPROJ_init_data");
    auto onto_face = host::symbol<OntoFaceFn>(library, "CPROJ_create_curves_face");
    auto points_onto_face = host::symbol<PointsOntoFaceFn>(library, "CPROJ_create_points_face");
    tag_t part = 0;
    host::check("creating the part", PART_create("brenfold projected curves", PART_units_millimetres, &part));
    host::check("making it the work part", CONTEXT_set_work_part(part));
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};  // a corner at the origin
    host::check("kernel block",
                VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
    int n_faces = 0, *faces = nullptr, top = 0;
    host::check("faces of the block", VX_BODY_ask_faces(block, &n_faces, &faces));
    for (int i = 0; i < n_faces && !top; ++i) {
      VX_BOX_s box{};
      host::check("a face's box", VX_TOPOL_find_box(faces[i], &box));
      // Entries 2 and 5 are the low and high z of the box. A side face spans z from 0 to 40 mm and
      // fails the first test; the bottom face is flat but lies at 0 and fails the second. The
      // height is compared in kernel units, hence the factor and the small tolerance.
      if (box.coord[2] == box.coord[5] && std::fabs(box.coord[2] - 40 * pxsfac[0]) < 1e-12) top = faces[i];
    }
    VX_MEMORY_free(faces);
    if (!top) host::fail("the top face of the block", 1);
    const double ends[6] = {10, 10, 50, 90, 50, 50};
    tag_t line = 0;
    host::check("the line to project", ES_create_line_in_part(part, ends, &line));
    const tag_t face = static_cast<tag_t>(top);
    CPROJ_data_s data;
    // Must run before the projections: the tolerance passed to them by address is a field of this
    // same structure, and the code here sets nothing but the type and the vector.
    init(&data);
    along = OM_create_tag_set();
    normal = OM_create_tag_set();
    points = OM_create_tag_set();
    int count = 0;
    try {
      data.projection_type = CPROJ_along_vector;
      data.proj_vec[0] = data.proj_vec[1] = 0.0;
      data.proj_vec[2] = -1.0;
      host::check("the projection along (0, 0, -1)",
                  onto_face(&line, &face, &data.distance_tolerance, &data, along, &count));
      // The same data serves again with just the type changed; proj_vec keeps its old value. The
      // count is not read afterwards, since OnlyMember counts the members of each set itself.
      data.projection_type = CPROJ_along_face_normals;
      host::check("the projection along the normals",
                  onto_face(&line, &face, &data.distance_tolerance, &data, normal, &count));
      const double p[3] = {50, 30, 100};
      tag_t point = 0;
      host::check("the point to project", ES_create_point(p, &point));
      points_onto_face(point, top, &data, points, &count);
    } catch (const Vorn::Error::Exception& e) {  // the entry points raise their failures: this step's code
      // The library's exception is turned into the host's own step failure, which the outer catch
      // reports before it cleans up.
      e.endHandling();
      host::fail("projecting onto the top face", e.askCode());
    }
    double foot[3] = {0, 0, 0};
    // With the top face at z = 40, the point (50, 30, 100) drops to (50, 30, 40). The line becomes
    // (10, 10, 40) to (90, 50, 40), with length sqrt(80 * 80 + 40 * 40) = 89.44 mm, and both
    // directions agree because the face normal is parallel to z.
    host::check("the projected point", ES_ask_coordinates_of_point(OnlyMember(points, "one projected point"), foot));
    std::printf("projected curves: the line (10, 10, 50) to (90, 50, 50) onto the block's top face, along "
                "(0, 0, -1): %s\n",
                CurveText(OnlyMember(along, "one curve along the vector")).c_str());
    std::printf("  along the face normals: %s\n  the point (50, 30, 100) along the normals: (%.4g, %.4g, %.4g)\n",
                CurveText(OnlyMember(normal, "one curve along the normals")).c_str(), foot[0], foot[1], foot[2]);
    discard();
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "projected curves: %s failed (%d)\n", f.what.c_str(), f.code);
    discard();
    return f.code;
  }
}
