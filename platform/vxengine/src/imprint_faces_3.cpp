// The face set imprint with the options of version 3: the version-2 imprint.

#include "vxengine/vx_imprint_faces.h"

// Null options stand for the initializer's defaults; argument checks and failure codes come from
// the version-2 call.
extern "C" int VX_FACE_imprint_faces(int n_faces_1, const int* faces_1, int n_faces_2, const int* faces_2,
                                     const VX_FACE_imprint_faces_3_o_s* options, VX_imprint_r_s* result) {
  const VX_FACE_imprint_faces_3_o_s o = options ? *options : VX_FACE_imprint_faces_3_o_s VX_FACE_imprint_faces_3_o_m;
  // The version field is left as initialized, not copied from o: the version-2 call rejects any
  // value but 2.
  VX_FACE_imprint_faces_o_s two = VX_FACE_imprint_faces_o_m;
  two.imprint_faces_1 = o.imprint_faces_1;
  two.imprint_faces_2 = o.imprint_faces_2;
  two.face_option_1 = o.face_option_1;
  two.face_option_2 = o.face_option_2;
  two.face_option_3 = o.face_option_3;
  two.face_option_4 = o.face_option_4;
  // With null tracking, put_tracking returns before allocating any records.
  return VX_FACE_imprint_faces_2(n_faces_1, faces_1, n_faces_2, faces_2, &two, result, nullptr);
}
