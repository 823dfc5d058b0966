#pragma once
// Codes raised by the path framework (inside 3680000 - 3680999, beside the
// curve framework's 3680001 - 3680007).

namespace Vorn {
namespace PGS {

enum ErrorCode {
  PGS_ERR_no_plane = 3680101,        // no plane at a parameter: a zero tangent, or a vector along the path
  PGS_ERR_no_frame = 3680102,        // no x axis in the plane: the reference lies along the normal
  PGS_ERR_no_loop = 3680103,         // a path without a loop or without curves
  PGS_ERR_face_query = 3680104,      // a face under a ribbon could not be read
  PGS_ERR_bad_index = 3680105,       // a crossing index outside the crossings found
};

}  // namespace PGS
}  // namespace Vorn
