#pragma once
// Helpers the section curve feature's modules share.

#include <vector>

#include "curves/derived/section/section_curve.h"
#include "foundry/om.h"
#include "vorn/INTSEC_lookup_table.h"
#include "vorn/INTSEC_parms.h"

namespace intsec {

// The tags of a tag array attribute, in order.
std::vector<tag_t> TagsOf(const OM_object_t* owner, Vorn::OM::AttributeId attribute);
void SetTags(OM_object_t* owner, Vorn::OM::AttributeId attribute, const std::vector<tag_t>& tags);
void AppendTag(OM_object_t* owner, Vorn::OM::AttributeId attribute, tag_t tag);
bool Holds(const std::vector<tag_t>& tags, tag_t tag);
// The body reference a stored body tag names; null for a body kept by its
// entity (one without a reference) and anything else.
OM_object_t* BrefOf(tag_t tag);
// The body reference of a stored body: the reference itself, or the one of a
// body entity; null when there is none.
OM_object_t* BodyBrefOf(tag_t tag);

// The section parameters of a record, or null.
Vorn::INTSEC_parms* ParmsOf(Vorn::FEATURE_RECORD* record);
Vorn::INTSEC_lookup_table* EntryAt(Vorn::INTSEC_parms* parms, int index);
int EntryCount(Vorn::INTSEC_parms* parms);
// Removes the entry at index from the table (the entry goes with it).
void RemoveEntryAt(Vorn::INTSEC_parms* parms, int index);

// A curve that leaves the feature: its link goes, it is woken and logged
// for deletion.
void DropCurve(tag_t curve);

// A curve at its start, middle and end, and its first derivative at the
// middle (parameters from its limits); PointsOf is false for a curve that
// cannot be evaluated.
struct CurvePoints {
  double s[3] = {}, m[3] = {}, e[3] = {}, dm[3] = {};
};
bool PointsOf(tag_t curve, CurvePoints* out);
// Equal points: a squared distance of at most 1e-20.
bool Same(const double a[3], const double b[3]);
double Distance(const double a[3], const double b[3]);
// Whether b coincides with a; *reversed when it does in the other sense.
bool Coincide(const CurvePoints& a, const CurvePoints& b, bool* reversed);
// The matching distance of the two curves; *reversed 1 when their middle
// derivatives point apart.
double PairDistance(const CurvePoints& a, const CurvePoints& b, int* reversed);

// One "CSDATA" record.
struct Result {
  int number = 0;
  tag_t entity = 0;
  int kind = 0;
  int plane = 0;
  tag_t curve = 0;
  double points[6] = {};
};
// Reads the results 1..length of the list from its start.
std::vector<Result> ReadResults(int list, int length);

// A record whose tag vector and object block are released at scope end.
struct LocalRecord {
  INTSEC_data_s data;
  INTSEC_perpcrv_data_s perp;
  LocalRecord();
  ~LocalRecord();
  LocalRecord(const LocalRecord&) = delete;
  LocalRecord& operator=(const LocalRecord&) = delete;
};

// The three named work lists of a run, closed and deleted on every exit.
class RunLists {
 public:
  explicit RunLists(INTSEC_data_s* data);
  ~RunLists();
  RunLists(const RunLists&) = delete;
  RunLists& operator=(const RunLists&) = delete;
  bool ok() const { return m_ok; }

 private:
  INTSEC_data_s* m_data;
  bool m_ok = false;
};

// The curve re-interpolation of the record's output type for a scope;
// reset to mode 0 on every exit.
class ReintScope {
 public:
  explicit ReintScope(const INTSEC_data_s* data);
  ~ReintScope();
  ReintScope(const ReintScope&) = delete;
  ReintScope& operator=(const ReintScope&) = delete;
};

}  // namespace intsec
