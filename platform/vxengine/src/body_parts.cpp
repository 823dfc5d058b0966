// A body's shells and its first face, from its topology index.

#include "kernel.h"
#include "vxengine/vx_body_parts.h"

using namespace vx;

extern "C" {

// Both calls map the sub-shapes of the body's shape, which lists a shared one once, and translate
// them to tags. Shells without a tag are left out.
int VX_BODY_ask_shells(int body, int* n_shells, int** shells) {
  VX_READ({
    need(n_shells);
    need(shells);
    *n_shells = 0;
    *shells = nullptr;
    const Record& r = get(body, Kind::Body);
    std::vector<int> tags;
    TopTools_IndexedMapOfShape found;
    TopExp::MapShapes(r.shape, TopAbs_SHELL, found);
    for (int i = 1; i <= found.Extent(); ++i)
      if (const int tag = tag_of_shape(found(i))) tags.push_back(tag);
    put_tags(tags, n_shells, shells);
  });
}

// The first face is the one at index 1, as these maps count from 1. A body without faces gives 0.
int VX_BODY_ask_first_face(int body, int* face) {
  VX_READ({
    need(face);
    *face = 0;
    const Record& r = get(body, Kind::Body);
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(r.shape, TopAbs_FACE, faces);
    if (faces.Extent() > 0) *face = tag_of_shape(faces(1));
  });
}

}  // extern "C"
