#pragma once
// What the styled blend's creation and update and its other feature
// callbacks share: the converted features, parameter and profile reads and
// the update record.

#include <algorithm>
#include <vector>

#include "ledger/undo.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"

namespace stybld_method {

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::STYBLD_crv_opt_parms;
using Vorn::STYBLD_feature_parms;
using Vorn::STYBLD_law_opt_parms;
using Vorn::STYBLD_proj_crv_opt_parms;
using Vorn::OM::AttributeId;
using Vorn::OM::Object;

constexpr const char* kToken = "Styled Blend";
constexpr int kDatumPlaneType = 197;

// Features just turned into unparametrised ones, by tag: their next body
// creation runs with update mode 2. (A plain array: the library exports no
// standard containers' instantiations.)
class ConvertedSet {
 public:
  bool contains(tag_t tag) const { return find(tag) != end(); }
  void insert(tag_t tag) {
    if (!contains(tag)) tags_.push_back(tag);
  }
  // Whether the tag was there.
  bool erase(tag_t tag) {
    tag_t* at = find(tag);
    if (at == end()) return false;
    *at = tags_.back();
    tags_.pop_back();
    return true;
  }

 private:
  tag_t* begin() const { return const_cast<tag_t*>(tags_.data()); }
  tag_t* end() const { return begin() + tags_.size(); }
  tag_t* find(tag_t tag) const { return std::find(begin(), end(), tag); }
  std::vector<tag_t> tags_;
};

ConvertedSet& ConvertedFeatures();

bool Debug();

void Trace(const char* name);

template <class T>
T* OfClass(Object* o, int class_id) {
  return o && OM_is_subclass(OM_ask_object_class(o), class_id) ? static_cast<T*>(o) : nullptr;
}

STYBLD_feature_parms* ParmsOf(FEATURE_RECORD* frec);

inline const AttributeId& FacesAttribute(int wall) {
  return wall == 1 ? STYBLD_feature_parms::tangent_faces_1AttId : STYBLD_feature_parms::tangent_faces_2AttId;
}

int FaceCount(STYBLD_feature_parms* p, int wall);

// The wall's i-th face reference; null past the end of the wall.
Vorn::FACE_REFERENCE* FaceRef(STYBLD_feature_parms* p, int wall, int i);

// Wall 2 is one reference to a datum plane (which needs no collector).
bool WallTwoIsOneDatumPlane(STYBLD_feature_parms* p);

CM_profile* ProfileAt(Object* o, const AttributeId& a);

// The profiles of the option object besides the spine, with their attributes.
struct OptionProfile {
  Object* owner;
  const AttributeId* attribute;
};

std::vector<OptionProfile> OptionProfiles(STYBLD_feature_parms* p);

// A profile detached from its attribute, its links fixed and deleted with its collectors.
void DropProfile(FEATURE_RECORD* frec, Object* owner, const AttributeId& a);

// A working record with its settings record for one update, freed at scope exit.
class UpdateRecord {
 public:
  UpdateRecord(FEATURE_RECORD* frec, int mode) {
    data_ = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
    data_->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
    STYBLD__init_data(data_, true);
    data_->frec = frec;
    data_->in_update = 1;
    data_->from_feature = 1;
    data_->update_mode = mode != 1 ? 1 : 0;
  }
  ~UpdateRecord() {
    STYBLD__clean_data(data_, 1);
    SM_free(data_->dialog);
    SM_free(data_);
  }
  UpdateRecord(const UpdateRecord&) = delete;
  UpdateRecord& operator=(const UpdateRecord&) = delete;
  STYBLD_data_s* get() const { return data_; }

 private:
  STYBLD_data_s* data_ = nullptr;
};

bool KernelAlive(int entity);

// The features the record modifies.
std::vector<FEATURE_RECORD*> ModifiedFrecs(FEATURE_RECORD* frec);

Vorn::BREF* ToolAt(STYBLD_feature_parms* p, int i);

// The body reference a wall face stands for as the feature's input: a body
// this feature absorbed counts as itself, not as the body it went into.
Vorn::BREF* InputBref(Vorn::FACE_REFERENCE* ref, FEATURE_RECORD* frec);

// A tool whose body this feature has already joined into its own: the part
// keeps no earlier state to rebuild it from, so its faces now lie in the
// feature's body.
bool Consumed(Vorn::BREF* tool, FEATURE_RECORD* frec);

// The side code of a laminar edge from the surface parameters of its mid
// point: -3 / -4 at the low / high first parameter, -1 / -2 at the low /
// high second; else the nearest of the four parameter-box boundaries.
int SideCode(int face, int edge);

// The update of a joined blend: the join again, all of it taken back when
// refused. A body of its own that an earlier trim left goes.
int UpdateJoined(FEATURE_RECORD* frec, int previous);

// A blend joined into its walls' body follows its walls: when the body of
// its first wall face is another than its own, that body becomes its own.
int MoveToWallsBody(FEATURE_RECORD* frec);

}  // namespace stybld_method
