// The "Sketch" automation class: re-attachment, the orientation object and
// making a sketch's datums internal. The journaled table records each call.

#include "drafter/sketches.h"
#include "scribe/sketch_object_interfaces.h"
#include "shapes/matrix_queries.h"
#include "sketch_internal.h"

namespace {

int OrientationOfSketch(tag_t sketch, double matrix[9]) {
  const Vorn::SKETCH_new_sketch* s = Vorn::Drafter::Find(sketch);
  if (!s) return SKET_ERR_no_sketch;
  for (int i = 0; i < 9; ++i) matrix[i] = s->matrix[i];
  return 0;
}

class SketchTable final : public Vorn::JAM::Sketch_Interface {
 public:
  explicit SketchTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x534b4348u; }

  int Reattach(tag_t sketch, tag_t placement, tag_t direction_axis, const double[3], int orientation,
               logical flip_reference, logical keep_normal, const double origin[3]) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("Sketch"), "Reattach", nullptr);
    const int code = SKET_reattach(sketch, placement, direction_axis, orientation, flip_reference, keep_normal, origin);
    if (journaled_) JAM_end_call(code);
    return code;
  }

  int GetOrientation(tag_t sketch, tag_t* matrix) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("Sketch"), "Orientation", nullptr);
    // A sketch holds its own orientation; the matrix query reads it.
    MATRIX_register_reader(Vorn::SKETCH_new_sketchClassId, OrientationOfSketch);
    const int code = Vorn::Drafter::Find(sketch) ? 0 : SKET_ERR_no_sketch;
    if (matrix) *matrix = code == 0 ? sketch : 0;
    if (journaled_) JAM_end_call(code);
    return code;
  }

  int MakeDatumsInternal(tag_t sketch) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("Sketch"), "MakeDatumsInternal", nullptr);
    const int code = SKET_make_datums_internal(sketch);
    if (journaled_) JAM_end_call(code);
    return code;
  }

 private:
  bool journaled_;
};

// The sketch task does not run in this host: its state flag is off.
class SessionTable final : public Vorn::JAM::Session_Interface {
 public:
  unsigned Signature() const override { return 0x53455353u; }
  int GetSketchStateFlag(logical* value) override {
    if (value) *value = false;
    return 0;
  }
};

SessionTable g_session;
const Vorn::JAM::ClassInitializer g_session_class("Session", &g_session, &g_session);

SketchTable g_sketch_journaled(true);
SketchTable g_sketch(false);
const Vorn::JAM::ClassInitializer g_sketch_class("Sketch", &g_sketch_journaled, &g_sketch);

}  // namespace
