// The "DirectionCollection" automation class: directions along linear
// objects, normal to planar ones, or at a point along a vector. The
// journaled table records each call.

#include "document/part.h"
#include "scribe/interfaces.h"
#include "shapes/dirr.h"
#include "shapes/entity.h"

namespace {

template <class Op>
int DirectionCall(bool journaled, const char* name, Op&& op) {
  if (journaled) JAM_start_call(JAM_lookup_or_create_class("DirectionCollection"), name, nullptr);
  const int code = op();
  if (journaled) JAM_end_call(code);
  return code;
}

class DirectionCollectionTable final : public Vorn::JAM::DirectionCollection_Interface {
 public:
  explicit DirectionCollectionTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x44495252u; }
  int CreateDirectionLinearObject(tag_t part, tag_t object, int sense, int option, tag_t* direction) override {
    return Make("CreateDirectionLinearObject", direction, [&] { return DIRR_create_line(part, option, object, sense != 0); });
  }
  int CreateDirectionPlanarObject(tag_t part, tag_t object, int sense, int option, tag_t* direction) override {
    return Make("CreateDirectionPlanarObject", direction,
                [&] { return DIRR_create_plane(part, option, object, sense != 0); });
  }
  int CreateDirection(tag_t part, const double point[3], const double vector[3], int option,
                      tag_t* direction) override {
    return Make("CreateDirection", direction, [&] { return DIRR_create_doubles(part, option, point, vector); });
  }

 private:
  template <class Creator>
  int Make(const char* name, tag_t* direction, Creator&& create) {
    return DirectionCall(journaled_, name, [&]() -> int {
      if (!direction) return SHAPES_ERR_null_argument;
      const tag_t made = create();
      if (made == 0) return SHAPES_ERR_degenerate;
      *direction = made;
      return 0;
    });
  }
  bool journaled_;
};

DirectionCollectionTable g_directions_journaled(true);
DirectionCollectionTable g_directions(false);
const Vorn::JAM::ClassInitializer g_directions_class("DirectionCollection", &g_directions_journaled, &g_directions);

}  // namespace

extern "C" {

tag_t JAUTL_DIRECTION_COLLECTION_create_direction_linear_object(tag_t part, tag_t object, int sense, int option) {
  tag_t direction = 0;
  return g_directions_journaled.CreateDirectionLinearObject(part, object, sense, option, &direction) == 0 ? direction
                                                                                                          : 0;
}

tag_t JAUTL_DIRECTION_COLLECTION_create_direction_planar_object(tag_t part, tag_t object, int sense, int option) {
  tag_t direction = 0;
  return g_directions_journaled.CreateDirectionPlanarObject(part, object, sense, option, &direction) == 0 ? direction
                                                                                                          : 0;
}

}  // extern "C"
