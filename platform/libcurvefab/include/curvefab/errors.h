#pragma once
// Codes raised by the curve framework (3680001 - 3680999).

namespace csf {

enum ErrorCode {
  CSF_ERR_degenerate_curve = 3680001,  // a curve of no length, or a zero derivative where a direction is needed
  CSF_ERR_zero_vector = 3680002,       // a plane normal or axis of zero length
  CSF_ERR_bad_parameter = 3680003,     // a parameter outside a curve's domain, or not finite
  CSF_ERR_not_a_member = 3680004,      // a curve asked for is not a member of the composite
  CSF_ERR_kernel = 3680005,            // a kernel query on a member failed
  CSF_ERR_no_curve = 3680007,          // an empty list of members
};

}  // namespace csf
