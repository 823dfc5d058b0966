// Body queries of the part utilities: body type and face entities.

#include "docutil/px_bodies.h"

#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// Answers body queries by going from a model entity to its kernel body, asking the kernel, and
// mapping the answer back. Both queries pass through this gate, which gives 0 for an entity that
// is not a solid of subtype 0; they then return 0 as their own result.
int KernelBodyOf(tag_t body) {
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(body, &type, &subtype) != 0 || type != RM_type_solid || subtype != 0) return 0;
  return static_cast<int>(ES_solid_ask_kernvex_tag(body));
}

}  // namespace

extern "C" {

int PX_body_ask_type(tag_t body) {
  const int kernel = KernelBodyOf(body);
  int type = 0;
  if (!kernel || VX_BODY_ask_type(kernel, &type) != 0) return 0;
  return type;
}

int PX_body_ask_faces_sm(tag_t body, int* count, tag_t** faces) {
  *count = 0;
  *faces = nullptr;
  const int kernel = KernelBodyOf(body);
  if (!kernel) return 0;
  int n = 0;
  Vorn::KernelArray<int> kernel_faces;
  if (const int code = VX_BODY_ask_faces(kernel, &n, kernel_faces.out())) return code;
  if (n == 0) return 0;
  const tag_t part = PART_ask_part_of_object(body);
  auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
  int k = 0;
  for (int i = 0; i < n; ++i) {
    tag_t face = pxlook(kernel_faces.get()[i]);
    // A kernel face without an entity gets one in the body's part. A face whose entity cannot be
    // made is left out, so the count may be lower than the kernel's.
    if (!face && ES_create_solid_entity(part, static_cast<tag_t>(kernel_faces.get()[i]), 2, &face) != 0) face = 0;
    if (face) out[k++] = face;
  }
  *count = k;
  // With no face to report the array is freed here, and the caller keeps the null pointer and has
  // nothing to free.
  if (k == 0) {
    SM_free(out);
    return 0;
  }
  *faces = out;
  return 0;
}

}  // extern "C"
