// The host's job for styled corners: quarter-cylinder blend sheets of radius
// 5 mm along the top front, top right and front right edges of the block
// meet at its corner (100, 0, 40); the corner record over them, standing on
// the block's top face, gets its boundary curves and its surface, which
// closes in the apex (95, 5, 40).

#include "demo_stycorner.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "foundry/memory.h"
#include "host_support.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "surfaces/styled/corner/stycorner_data.h"

namespace {

using CornerStep = int (*)(STYCORNER_data_t*);

constexpr double kHalfPi = 1.5707963267948966;

// Face entity of a quarter-cylinder sheet of radius 5 mm about the axis
// through the point, from the reference direction a quarter turn on.
int quarterCylinder(tag_t part, const double at[3], const double axis[3], const double ref[3], double length) {
  const double s = pxsfac[0];
  const VX_CYL_sf_s sf{{{at[0] * s, at[1] * s, at[2] * s}, {axis[0], axis[1], axis[2]}, {ref[0], ref[1], ref[2]}},
                       5 * s};
  int cyl = 0, sheet = 0, n = 0;
  int* faces = nullptr;
  host::check("a blend surface", VX_CYL_create(&sf, &cyl));
  host::check("a blend sheet", VX_SURF_make_sheet_body(cyl, VX_UVBOX_s{{0.0, 0.0, kHalfPi, length * s}}, &sheet));
  host::check("the blend face", VX_BODY_ask_faces(sheet, &n, &faces));
  const int face = n == 1 ? faces[0] : 0;
  VX_MEMORY_free(faces);
  tag_t entity = 0;
  host::check("the blend face entity", ES_create_solid_entity(part, static_cast<tag_t>(face), RM_solid_face, &entity));
  return static_cast<int>(entity);
}

// The block's face whose box lies at z = 40 mm.
int topFace(int block) {
  int n = 0, top = 0;
  int* faces = nullptr;
  host::check("the block's faces", VX_BODY_ask_faces(block, &n, &faces));
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(faces[i], &box) == 0 && std::fabs(box.coord[2] - 40 * pxsfac[0]) < 1e-9 &&
        std::fabs(box.coord[5] - 40 * pxsfac[0]) < 1e-9)
      top = faces[i];
  }
  VX_MEMORY_free(faces);
  return top;
}

// What the record's caller frees: every curve it names, once, and the surface.
void freeRecord(STYCORNER_data_t* d) {
  std::set<OZ_CURVE_struct_s*> curves;
  for (const STYCORNER_VERTEX_s& v : d->vertexes) curves.insert({v.curve_a, v.curve_b});
  for (const STYCORNER_OPEN_VRTX_s& o : d->open_vertexes) curves.insert(o.curve);
  for (const STYCORNER_TRIMCURVE_s& t : d->trimcurves) curves.insert({t.ovrtx.curve, t.vertex.curve_a, t.vertex.curve_b, t.curve});
  curves.insert({d->topcurve.start.curve, d->topcurve.end.curve, d->topcurve.curve});
  curves.insert({d->bottomcurve.start.curve_a, d->bottomcurve.start.curve_b, d->bottomcurve.end.curve_a,
                 d->bottomcurve.end.curve_b, d->bottomcurve.curve});
  for (const STYCORNER_ISOCURVE_s& i : d->isocurves) curves.insert(i.curve);
  for (OZ_CURVE_struct_s* c : curves)
    if (c) evcrvf(c);
  if (d->corner_surface) ev4350(d->corner_surface);
  SM_free(d);
}

}  // namespace

int demo_stycorner(void* library) {
  return host::runJob("styled corner", [&] {
    auto trim_inputs = host::symbol<CornerStep>(library, "STYCORNER_get_trim_inputs");
    auto update = host::symbol<CornerStep>(library, "STYCORNER_update_geometry");
    const host::BlockPart b = host::blockPart("stycorner");
    int top = topFace(b.block);
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, minus_y[3] = {0, -1, 0};
    const double front[3] = {0, 5, 35}, right[3] = {95, 0, 35}, side[3] = {95, 5, 0};
    auto* d = static_cast<STYCORNER_data_t*>(SM_calloc(1, sizeof(STYCORNER_data_t)));
    d->version = 75;
    d->blends[0].face = quarterCylinder(b.part, front, x, z, 100);
    d->blends[1].face = quarterCylinder(b.part, right, y, z, 60);
    d->blends[2].face = quarterCylinder(b.part, side, z, minus_y, 40);
    d->num_base_faces = 1;
    d->base_faces = &top;
    d->base_body = b.block;
    d->dist_tol = srfc1[0];
    d->angle_tol = srfc1[1];
    d->recalc_vertexes = 1;
    d->accurate = 1;
    d->num_sides = 3;
    for (int& c : d->side_continuity) c = 1;
    for (STYCORNER_CURVE_OPTION_s& o : d->curve_options) {
      o.type = 1;
      o.start_magnitude = o.end_magnitude = 1.0;
      o.tolerance = 0.01;
    }
    for (STYCORNER_TRIMCURVE_s& t : d->trimcurves) t.option.tolerance = 0.01;
    int status = trim_inputs(d);
    if (status == 0) status = update(d);
    double apex[3] = {0, 0, 0};
    int poles_u = 0, poles_v = 0;
    if (status == 0 && d->corner_surface) {
      const BSURF_DATA* bs = d->corner_surface;
      poles_u = bs->num_poles_u;
      poles_v = bs->num_poles_v;
      ev4300(bs, bs->knots_u[bs->num_poles_u], bs->knots_v[bs->order_v - 1], 0, apex);
    }
    const int sides = d->num_sides;
    freeRecord(d);
    UPDATE_do_delete_no_update();
    host::check("the styled corner", status);
    std::printf("styled corner: %d sides, status %d, surface of %d x %d poles, apex %s\n", sides, status, poles_u,
                poles_v, host::vec(apex).c_str());
  });
}
