// Variable offset sheets: samples of the face offset by a bilinear distance,
// fitted as one B-surface, made a sheet body.

#include "docshape/varoff_sheets.h"

#include <cmath>
#include <vector>

#include "foundry/errors.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_bsurf_fit.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Error::KernelCode;

// Makes a sheet offset from a face by a distance that varies between four corners. Build runs the
// steps: OffsetSurface samples the face on a 9 by 9 grid and fits a surface through the moved
// points, and SheetOf turns that surface into a body. The k43 entry points differ only in which of
// Build's outputs they ask for. A surface handed out in the sheet data can later be made into
// another body by crbyge.
constexpr int kSamples = 9;

int FaceOfSlot(const int* slot) { return slot ? *slot : 0; }

// The fitted offset surface of the face: 0 or the kernel's code.
int OffsetSurface(int face, const double values[12], double tolerance, int* surface) {
  *surface = 0;
  int surf = 0;
  logical same = true;
  if (const int code = KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &same); })) return code;
  VX_UVBOX_s box{};
  if (const int code = KernelCode([&] { return VX_FACE_find_uvbox(face, &box); })) return code;
  const double u0 = box.param[0], v0 = box.param[1], u1 = box.param[2], v1 = box.param[3];
  // Each box corner takes the distance of the nearest given corner.
  const double corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  double at[4];
  for (int c = 0; c < 4; ++c) {
    int best = 0;
    double gap = HUGE_VAL;
    for (int k = 0; k < 4; ++k) {
      // values holds four distances and then four (u, v) pairs: corner k = 2 has its position in
      // values[8] and values[9] and its distance in values[2].
      const double du = values[4 + 2 * k] - corners[c][0], dv = values[5 + 2 * k] - corners[c][1];
      if (du * du + dv * dv < gap) {
        gap = du * du + dv * dv;
        best = k;
      }
    }
    at[c] = values[best];
  }
  std::vector<VX_VECTOR_s> points;
  for (int j = 0; j < kSamples; ++j)
    for (int i = 0; i < kSamples; ++i) {
      const double s = static_cast<double>(i) / (kSamples - 1), t = static_cast<double>(j) / (kSamples - 1);
      // The weights sum to 1, and at a corner of the box only that corner's distance counts. At i
      // = j = 4, s and t are 0.5 and d is the mean of the four.
      const double d = (1 - s) * (1 - t) * at[0] + s * (1 - t) * at[1] + s * t * at[2] + (1 - s) * t * at[3];
      VX_VECTOR_s p{}, n{};
      const VX_UV_s uv{u0 + s * (u1 - u0), v0 + t * (v1 - v0)};
      if (const int code = KernelCode([&] { return VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &p, &n); }))
        return code;
      // A face that runs against its surface has the opposite normal, so the sign flips to keep a
      // positive distance on the face's own outer side. pxsfac[0] scales the distance to kernel
      // units.
      const double k = (same ? 1.0 : -1.0) * d * pxsfac[0];
      points.push_back(VX_VECTOR_s{p.x + k * n.x, p.y + k * n.y, p.z + k * n.z});
    }
  return KernelCode(
      [&] { return VX_BSURF_create_fitted(kSamples, kSamples, points.data(), tolerance * pxsfac[0], surface); });
}

int SheetOf(int surface, int* body) {
  // The sheet covers the parameter square from 0 to 1, not the uv box of the source face.
  const VX_UVBOX_s square{{0.0, 0.0, 1.0, 1.0}};
  return KernelCode([&] { return VX_SURF_make_sheet_body(surface, square, body); });
}

// The sheet, its face and data; the surface stays with the data.
void Build(int* slot, const double values[12], const double tolerances[2], int* body, int* face,
           k43_sheet_data_t* data, int* result) {
  *body = 0;
  if (face) *face = 0;
  if (data) *data = k43_sheet_data_t{};
  const int source = FaceOfSlot(slot);
  if (!source) {
    *result = 1;
    return;
  }
  Vorn::ScratchEntity surface;
  // Only tolerances[0] is read, with 0.01 in its place when the pointer is null.
  if ((*result = OffsetSurface(source, values, tolerances ? tolerances[0] : 0.01, surface.out())) != 0) return;
  if ((*result = SheetOf(surface.get(), body)) != 0) return;
  if (face) {
    int n = 0;
    Vorn::KernelArray<int> faces;
    if ((*result = KernelCode([&] { return VX_BODY_ask_faces(*body, &n, faces.out()); })) != 0) return;
    *face = n > 0 ? faces.get()[0] : 0;
  }
  // Releasing the surface makes the sheet data its holder; without data it stays with the local
  // owner.
  if (data) *data = k43_sheet_data_t{surface.release(), source};
}

}  // namespace

extern "C" {

// Returns 1, with both outputs 0, when the reference is null or leads to no face.
int ss_get_fref_part_face(Vorn::FACE_REFERENCE* fref, int* slot, int* face) {
  const int f = fref ? ASSO_ask_kv_tag_of_fref(fref) : 0;
  if (slot) *slot = f;
  if (face) *face = f;
  return f ? 0 : 1;
}

// The face comes from slot alone; the reference array is not read.
void k43varoff(Vorn::FACE_REFERENCE**, int* slot, const double values[12], const double tolerances[2], int* body,
               int* result) {
  Build(slot, values, tolerances, body, nullptr, nullptr, result);
}

void k43varoff_trmd(Vorn::FACE_REFERENCE**, int* slot, const double values[12], const double tolerances[2], int,
                    logical, int* body, int* face, k43_sheet_data_t* data, int* result) {
  Build(slot, values, tolerances, body, face, data, result);
}

void k43z_crown(Vorn::FACE_REFERENCE**, int* slot, const double values[12], const double tolerances[2], int* body,
                int* face, k43_sheet_data_t* data, int* result) {
  Build(slot, values, tolerances, body, face, data, result);
}

// Changes no geometry: *failed becomes 0 only if *body is a tag the kernel knows as a body.
void resush(int* body, k43_sheet_data_t*, const double*, int* spare, int* unused, int* failed) {
  if (spare) *spare = 0;
  if (unused) *unused = 0;
  int cls = 0;
  *failed = body && *body && KernelCode([&] { return VX_ENTITY_ask_class(*body, &cls); }) == 0 && cls == VX_CLASS_body
                ? 0
                : 1;
}

// Makes a new body from the surface kept in the data. The three integers are not read, and missing
// data or a zero surface sets *failed to 1.
void crbyge(k43_sheet_data_t* data, int, int, int, int* body, int* failed) {
  *body = 0;
  *failed = data && data->surface && SheetOf(data->surface, body) == 0 ? 0 : 1;
}

}  // extern "C"
