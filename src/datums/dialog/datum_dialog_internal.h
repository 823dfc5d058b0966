#pragma once
// What the relative datum dialog's dispatch and its creation functions
// share: the method table's creators, the creation under the dialog's
// mark and the parameter writes.

#include <vector>

#include "datums/common/datum_owners.h"
#include "datums/common/kernel_report.h"
#include "datums/datum_dialog_create.h"
#include "document/exp.h"
#include "featurebase/references.h"

namespace datum_dialog {


using Vorn::CM_reference;

using Vorn::OM::AttributeId;

constexpr int kUnknownMethod = DATUM_ERR_undefinable;

constexpr int kNoParmsClass = FEATBASE_ERR_no_record;

constexpr int kMaxKind = 8;

// Feature types of the dialog's datums.
constexpr int kPlaneType = 43;

constexpr int kAxisType = 49;

int* failure_slot(int* failure);

tag_t tag_of(const CM_reference* reference);

template <class Ref>
Ref* as(CM_reference* reference) {
  return reference && OM_valid_pointer(reference) && OM_is_subclass(OM_ask_object_class(reference), Ref::ThisClassId)
             ? static_cast<Ref*>(reference)
             : nullptr;
}

// The creators by method complete the records ui_create_feature makes for
// the dialog's feature types; the feature core learns them on first use.
template <class P, void (*Create)(int, P*, Vorn::FEATURE_RECORD**, int*, int*)>
void by_method(int option, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD** record, int* completion,
               int* failure) {
  Create(option, static_cast<P*>(parms), record, completion, failure);
}

void register_creators();

// One creation: expressions first (nothing is created when one does not
// read), then the temporary parameter object, filled by the method and
// handed to the feature core, then deleted. Expressions the feature did not
// keep are deleted again when the creation failed.
class DialogCreation {
 public:
  DialogCreation(int* failure, std::initializer_list<const Vorn::UString*> texts) : failure_(failure_slot(failure)) {
    *failure_ = 0;
    const tag_t part = CONTEXT_ask_work_part();
    for (const Vorn::UString* text : texts) {
      EXP_expression_t* exp = nullptr;
      if (text != nullptr) {
        *failure_ = EXP_create_system_exp(part, text->c_str(), &exp);
        if (*failure_ != 0) {
          DropExpressions();
          return;
        }
      }
      exps_.push_back(exp);
    }
    ok_ = true;
  }
  DialogCreation(const DialogCreation&) = delete;
  DialogCreation& operator=(const DialogCreation&) = delete;
  ~DialogCreation() {
    if (*failure_ != 0) DropExpressions();
  }

  // The i-th expression of the texts, in the order given (null for a null text).
  OM_object_t* exp(std::size_t i) const { return i < exps_.size() ? exps_[i] : nullptr; }

  // Creates the parameters of the class, fills them and makes the feature.
  template <class Fill>
  void Make(int classId, int type, int subtype, Fill&& fill) {
    if (!ok_) return;
    register_creators();
    // Owned method parameters go with the object, also when an error passes on.
    const datum_owners::OwnedObject<OM_object_t> parms(CM_create_object(classId));
    if (!parms) {
      *failure_ = kNoParmsClass;
      return;
    }
    *failure_ = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
      fill(parms.get());
      int count = 3, t = type, s = subtype, sign = 0;
      ui_create_feature(&count, &t, &s, &sign, static_cast<Vorn::FEATURE_PARMS*>(parms.get()), failure_);
      return *failure_;
    }, {.reports = Vorn::Error::reports_none});
  }

 private:
  void DropExpressions() {
    for (EXP_expression_t* exp : exps_)
      if (exp != nullptr && OM_valid_pointer(exp)) EXP_delete_exp(exp);
    exps_.clear();
  }

  int* failure_;
  bool ok_ = false;
  std::vector<EXP_expression_t*> exps_;
};

void set_dir(OM_object_t* parms, short dir_type);

void set_algo(OM_object_t* parms, unsigned char version);

// The index-th of the given references or values; null and 0 without them.
void set_ref(OM_object_t* parms, AttributeId attribute, CM_reference** slots, int index = 0);

void set_int(OM_object_t* parms, AttributeId attribute, const int* values, int index = 0);

// A method parameter object of the class, owned by the datum's parameters.
OM_object_t* attach_method(OM_object_t* parms, AttributeId attribute, int classId);

// The dispatchers' reading of kinds: negative values clamped in place; a
// kind beyond the table, or no table, gives no method.
bool read_method(int kinds[2], int (*table)[9], int* method);

// Positions of the two picked references by kind.
struct Positions {
  int point = 0, edge = 0, plane = 0, axis = 0, face = 0, curve = 0;
  explicit Positions(const int kinds[2]) {
    for (int i = 0; i < 2; ++i) {
      switch (kinds[i]) {
        case 1: point = i; break;
        case 2: edge = i; break;
        case 3: plane = i; break;
        case 4: axis = i; break;
        case 5:
        case 6:
        case 7: face = i; break;
        case 8: curve = i; break;
        default: break;
      }
    }
  }
};

}  // namespace datum_dialog
