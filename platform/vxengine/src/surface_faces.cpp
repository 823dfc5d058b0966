// Faces that lie on a surface entity.

#include <vector>

#include "kernel.h"

using namespace vx;

extern "C" {

int VX_SURF_ask_faces(int surf, int* n_faces, int** faces) {
  VX_WRITE({
    need(n_faces);
    need(faces);
    *n_faces = 0;
    *faces = nullptr;
    get(surf, Kind::Surface);
    std::vector<int> all;
    for_each_entity([&](int tag, const Record& r) {
      if (r.kind == Kind::Face) all.push_back(tag);
    });
    // A face's surface entity is made when first asked: ask each face.
    std::vector<int> on;
    for (int face : all)
      if (geom_tag_of_face(face) == surf) on.push_back(face);
    *faces = alloc_array<int>(on.size());
    for (size_t i = 0; i < on.size(); ++i) (*faces)[i] = on[i];
    *n_faces = static_cast<int>(on.size());
  });
}

}  // extern "C"
