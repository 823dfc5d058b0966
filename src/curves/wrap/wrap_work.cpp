// The working record of a wrap or unwrap: the surfaces of its faces, its
// output list and what it holds.

#include <algorithm>

#include "curves/wrap/wrap_internal.h"
#include "featurebase/ref_data.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"

extern "C" {

// Fills, grows and frees the working record of a wrap or unwrap. WRAP_read_face_surfaces turns
// face references into owned surfaces, WRAP_append_output adds to three arrays that share one
// count and one capacity, and WRAP_free_work_data releases the curves, lists and surfaces. The
// faces pointer may or may not be the record's own array, so it is compared with owned_faces
// before that array is freed.
void WRAP_free_work_data(WRAP_work_data_t* work) {
  if (!work) return;
  for (int j = 0; j < work->curve_count && work->curves; ++j)
    if (work->curves[j]) evcrvf(work->curves[j]);
  SM_free(work->curves);
  SM_free(work->face_refs);
  if (work->faces == work->owned_faces) work->faces = nullptr;
  SM_free(work->owned_faces);
  SM_free(work->output_curves);
  SM_free(work->output_face_indices);
  SM_free(work->output_curve_indices);
  work->curves = nullptr;
  work->curve_count = 0;
  work->face_refs = nullptr;
  work->owned_faces = nullptr;
  work->output_curves = nullptr;
  work->output_face_indices = nullptr;
  work->output_curve_indices = nullptr;
  // With the room back at 0, a later append reallocates before it writes.
  work->output_count = work->output_room = 0;
}

}  // extern "C"

void WRAP_append_output(WRAP_work_data_t* work, tag_t curve, int face, int curve_index) {
  if (work->output_count >= work->output_room) {
    // Capacity starts at 4 and grows by about half: a full 4 gives (4 + 1) * 3 / 2 = 7, then 12,
    // then 19. The three arrays grow together because output_room speaks for all of them.
    const int room = std::max(4, (work->output_count + 1) * 3 / 2);
    work->output_curves = static_cast<tag_t*>(SM_realloc(work->output_curves, sizeof(tag_t) * room));
    work->output_face_indices = static_cast<int*>(SM_realloc(work->output_face_indices, sizeof(int) * room));
    work->output_curve_indices = static_cast<int*>(SM_realloc(work->output_curve_indices, sizeof(int) * room));
    work->output_room = room;
  }
  work->output_curves[work->output_count] = curve;
  work->output_face_indices[work->output_count] = face;
  work->output_curve_indices[work->output_count] = curve_index;
  ++work->output_count;
}

void WRAP_read_face_surfaces(WRAP_work_data_t* work) {
  if (!work->face_refs || work->face_count <= 0) return;
  // A repeated read replaces the earlier surfaces; faces lets go of the old array first so that it
  // doesn't dangle.
  if (work->faces == work->owned_faces) work->faces = nullptr;
  SM_free(work->owned_faces);
  work->owned_faces = static_cast<WRAP_surface_t*>(SM_alloc(sizeof(WRAP_surface_t) * work->face_count));
  for (int i = 0; i < work->face_count; ++i) {
    WRAP_surface_t& s = work->owned_faces[i];
    s = WRAP_surface_t{};
    // Marked missing until the reference has been read, so each early continue leaves a cleared
    // surface and index i still matches face_refs[i].
    s.missing = 1;
    Vorn::FACE_REFERENCE* fref = work->face_refs[i];
    if (!fref) continue;
    int face = 0, kind = 0, error = 0;
    double point[3], direction[3], radius = 0, half = 0;
    if (get_face_ref_data(fref, &face, point, direction, &radius, &half, &kind, &error) != 0 || error != 0) continue;
    s.surface_class = kind;
    // Lengths are scaled by pxsfac[1]; the direction and the half angle carry no length and are
    // taken unscaled.
    Vorn::Math::scale(point, pxsfac[1], s.axis_point);
    Vorn::Math::copy(direction, s.axis_direction);
    s.radius = radius * pxsfac[1];
    s.half_angle = half;
    // The kernel's cone widens along its axis (a negative angle narrows it);
    // the frames take the axis towards the apex and a positive half angle.
    if (kind == WRAP_CONE) {
      // A half angle of 0.3 keeps its value and the axis is reversed; -0.3 becomes 0.3 and the
      // axis stays.
      if (half > 0) {
        Vorn::Math::scale(s.axis_direction, -1.0, s.axis_direction);
      } else {
        s.half_angle = -half;
      }
    }
    s.face = face;
    s.missing = 0;
  }
  work->faces = work->owned_faces;
}
