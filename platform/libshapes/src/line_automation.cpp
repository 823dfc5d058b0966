// The "LineCollection" automation class: axis lines of faces. The journaled
// table records each call.

#include "scribe/interfaces.h"
#include "shapes/entity.h"
#include "shapes/line_face_axis.h"

namespace {

// Serves one creation call from two instances: the journaled one brackets it with a start and an
// end record, the other runs it silently. Either way the method answers with an error code, and
// the new line's tag goes out through the pointer only on success.
class LineCollectionTable final : public Vorn::JAM::LineCollection_Interface {
 public:
  explicit LineCollectionTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x4c494e45u; }
  int CreateLineFaceAxis(tag_t part, tag_t face, int option, tag_t* line) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("LineCollection"), "CreateLineFaceAxis", nullptr);
    int code = 0;
    if (!line) {
      code = SHAPES_ERR_null_argument;
    } else {
      // The option goes before the face here, the reverse of this method's own order.
      const tag_t made = LINE_create_face_axis(part, option, face);
      if (made == 0)
        code = SHAPES_ERR_degenerate;
      else
        *line = made;
    }
    // Reached on the error paths too, so each started record gets its end and carries the code.
    if (journaled_) JAM_end_call(code);
    return code;
  }

 private:
  bool journaled_;
};

LineCollectionTable g_lines_journaled(true);
LineCollectionTable g_lines(false);
const Vorn::JAM::ClassInitializer g_lines_class("LineCollection", &g_lines_journaled, &g_lines);

}  // namespace
