#pragma once
// Helpers shared by the string services: curve limits, removal of a curve
// from a string and the one-point cut walk.

#include <functional>
#include <vector>

#include "foundry/om.h"
#include "foundry/types.h"

struct OZ_CURVE_struct_s;
struct TRCRV_trim_pt_s;
struct TRCRV_s;

namespace Vorn::Trcrv {

// Source name of the raised codes.
inline constexpr const char* kTrcrvSource = "trcrv";
// Parameters closer than this count as one place on a curve.
inline constexpr double kSameParm = 1e-10;

// The curve's own parameter limits; false for a tag without a curve.
bool CurveLimits(tag_t curve, double* low, double* high);

// Box of a curve entity (low x y z, then high), sampled along it.
bool CurveBox(tag_t curve, double box[6]);

// A face reference object.
bool IsFaceReference(tag_t t);
// The entity type (RM_type_*), 0 for no entity.
int EntityType(tag_t t);

// An edge entity (solid entity of subtype 3).
bool IsEdge(tag_t t);
// A live entity of the part.
bool IsLive(tag_t t);
bool Contains(const std::vector<tag_t>& tags, tag_t t);
// String `string` of the record holds entities.
bool HasEntities(const ::TRCRV_s* record, int string);
void DropNulls(std::vector<tag_t>& tags);
// The entities of the record's string (a section's live inputs); a string
// whose section lost them all raises 670704, 670702 or 670703.
std::vector<tag_t> StringEntities(::TRCRV_s* record, int string);
// The curves of the record's string, as the trim works on them.
std::vector<tag_t> StringCurves(const ::TRCRV_s* record, int string);
// TRCRV_do_trim on the curves of `string`: the outputs in chain order.
std::vector<tag_t> TrimString(::TRCRV_s* record, int which, int string);
// Both bounding strings hold the same curves.
bool SameBoundStrings(::TRCRV_s* record);
// Output i is reversed when it runs against input i (the last input for the
// outputs beyond them); edges are not compared.
void OrientOutputs(const std::vector<tag_t>& inputs, std::vector<tag_t>& outputs);

// The body under a memory mark and an undo mark of the name: the part is
// rolled back unless the body's code is 0 or `kept`; raised errors end here
// with their code. A mark that cannot be set is noted and its code answered.
int UnderMarks(const char* name, bool visible, const char* source, const std::function<int()>& body, int kept = 0);
// Appends the curves to the record's result_curves.
void AppendResults(::TRCRV_s* record, const std::vector<tag_t>& curves);

// Puts the curve to sleep, logs it for deletion and clears the entry.
void RemoveCurve(tag_t& curve);

// Raises a kernel failure that a service answered quietly (no record, no
// length, a write refused) as 820000 + its code, so the first code
// surfaces; nothing when the kernel reports none since the last clear.
void RaiseQuietKernelFailure();

// Writes the range (own parameters, or normalized with the flag) into the
// curve; a kernel failure behind a refused write is raised, any other
// refusal removes the curve from the string.
void KeepRange(tag_t& curve, const double range[2], int normalized);

// Cuts entries first..last of the string at the curve `index`, own
// parameter t: curves before it are removed in the delete state (keep
// false) and kept in the keep state; the point's curve keeps its chain-side
// start piece in the keep state, the piece from t on in the delete state;
// the state toggles there and the later curves follow it.
void CutAtOneParm(int index, double t, bool keep, int first, int last, tag_t* curves, const int* reversed);

// The point data of a feature's search: made when asked (not for a point
// bound), resolved against the stored object; the caller owns what is made.
struct PointDataRequest {
  bool make = false;
  const Vorn::OM::Object* stored = nullptr;
  Vorn::OM::Object* made = nullptr;
};

// TRCRV_find_trim_point against several bounding curves at once (kind 3).
// Stage 0 searches the string as it is, stage 1 with its end curve grown
// towards the bound (not with the extension none); curve bounds then grow
// the bounding string at the end the bound direction gives (stage 2; 1 its
// start, 2 its end, the first curve reversed for 2) and at its other end
// (stage 3), a line at both. Without a hit the nearest result stands. With
// a vector, curve bounds and the string meet as seen along it.
void FindTrimPoint(int bound_kind, int bound_count, const tag_t* bound_objects, const double bound_point[3],
                   int bound_index, int string_index, int count, tag_t* curves, const int* reversed, int extension,
                   int side, int both_bounds, const double* help_point, double distance_tol, double angle_tol,
                   ::TRCRV_trim_pt_s* trim_point, int* extended_index, int bound_direction = 1,
                   const double* vector = nullptr, PointDataRequest* point_data = nullptr);

// A temporary entity: asleep and logged for deletion at scope exit.
class Temporary {
 public:
  Temporary() = default;
  ~Temporary() { RemoveCurve(m_tag); }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  tag_t* out() {
    RemoveCurve(m_tag);
    return &m_tag;
  }
  void reset(tag_t t) { *out() = t; }
  tag_t get() const { return m_tag; }
  tag_t release() {
    const tag_t t = m_tag;
    m_tag = 0;
    return t;
  }

 private:
  tag_t m_tag = 0;
};

}  // namespace Vorn::Trcrv
