#pragma once
// Shared pieces of the section surface modules.

#include "featurebase/cmerr.h"
#include "foundry/holders.h"
#include "foundry/types.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"

struct REBUILD_data_s;

namespace Vorn {
class FEATURE_RECORD;
class SECSRF_feature_parms;
class MODL_law;
class CM_profile;
class EXP_expression;
namespace OM {
class Object;
}
}  // namespace Vorn

namespace secsrf {

// The sheets of a section surface could not be sewn into one body.
constexpr int kNotSewn = 670458;

// A profile's curves, freed at scope exit unless taken.
struct ProfileCurves {
  PROFILE_CURVES curves{};
  ProfileCurves() = default;
  ProfileCurves(const ProfileCurves&) = delete;
  ProfileCurves& operator=(const ProfileCurves&) = delete;
  ~ProfileCurves() { PROFILE_CURVES_free(&curves); }
};

// The record's section surface parameters, null for another class or none.
Vorn::SECSRF_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* record);
// The record that owns the parameters.
Vorn::FEATURE_RECORD* RecordOf(Vorn::SECSRF_feature_parms* parms);

// Array attributes of the parameters, by their length and element.
int ControlCount(const Vorn::SECSRF_feature_parms* p);
Vorn::CM_profile* Control(const Vorn::SECSRF_feature_parms* p, int i);
int FaceCount(const Vorn::SECSRF_feature_parms* p, int set);  // set 1 or 2
Vorn::OM::Object* Face(const Vorn::SECSRF_feature_parms* p, int set, int i);
int IntCount(const Vorn::SECSRF_feature_parms* p);
int IntValue(const Vorn::SECSRF_feature_parms* p, int i);  // 0 past the end
int RealCount(const Vorn::SECSRF_feature_parms* p);
double RealValue(const Vorn::SECSRF_feature_parms* p, int i);  // 0 past the end
int CollectorCount(const Vorn::SECSRF_feature_parms* p, int set);
tag_t Collector(const Vorn::SECSRF_feature_parms* p, int set, int i);
Vorn::MODL_law* RhoLaw(const Vorn::SECSRF_feature_parms* p);
Vorn::MODL_law* RadiusLaw(const Vorn::SECSRF_feature_parms* p);
Vorn::MODL_law* AngleLaw(const Vorn::SECSRF_feature_parms* p);
Vorn::CM_profile* Spine(const Vorn::SECSRF_feature_parms* p);
double ExpValue(Vorn::OM::Object* expression);  // 0 for none

// A law's type with its start and end values (MODL_law_read_pm_type).
struct LawValues {
  int type = 0;
  double pair[2] = {0.0, 0.0};
};
LawValues ReadLaw(Vorn::MODL_law* law);

// Kinds by family, on the kind number.
bool IsFilletKind(int kind);
bool IsFlangeKind(int kind);
bool IsTangentKind(int kind);
bool HasRhoKind(int kind);
bool HasRadiusLawKind(int kind);
bool IsKnownKind(int kind);  // 1 to 26

// The preview flag of the dialog's temporary surface: set only while the
// temporary surface is made, cleared by every body construction.
void ClearPreviewMode();
bool PreviewMode();
void SetPreviewMode(bool on);

// The feature core's temporary undo marks for the mark holder: rolled back
// at scope exit unless kept.
struct TempMarks {
  static int set(const char* name, int* error) {
    int mark = 0;
    const int code = CMERR_set_temp_undo_mark(&mark, name);
    if (error) *error = code;
    return code == 0 ? mark : 0;
  }
  static void roll_back(int mark, const char*) { CMERR_undo_to_mark(mark); }
  static void remove(int mark, const char* name) { UNDO_WB_delete_mark(mark, name); }
};
using TempMark = Vorn::MarkHolder<TempMarks>;
constexpr const char* kTempMark = "temp mark";

// A kernel-interface list, deleted at scope exit.
struct TagList {
  int list = 0;
  TagList() = default;
  TagList(const TagList&) = delete;
  TagList& operator=(const TagList&) = delete;
  ~TagList() {
    if (list) KI_delist(list);
  }
};

// The evaluator's curve-fit version raised to at least a version while held,
// set back to what it was on every way out.
class CurveFitVersion {
 public:
  explicit CurveFitVersion(int version) : m_saved(BSRF_crvfit_qur_vers()) {
    if (m_saved < version) BSRF_crvfit_version(version);
  }
  ~CurveFitVersion() { BSRF_crvfit_version(m_saved); }
  CurveFitVersion(const CurveFitVersion&) = delete;
  CurveFitVersion& operator=(const CurveFitVersion&) = delete;

 private:
  int m_saved;
};

// A curve record held for a call, freed with its data at scope exit.
struct Curve {
  OZ_CURVE_struct_s* record = nullptr;
  Curve() = default;
  Curve(const Curve&) = delete;
  Curve& operator=(const Curve&) = delete;
  ~Curve();
  void reset(OZ_CURVE_struct_s* c);
  OZ_CURVE_struct_s* release() {
    OZ_CURVE_struct_s* c = record;
    record = nullptr;
    return c;
  }
};

// True with the value when the run-time law's value box is narrower than 1e-7.
bool ConstantLaw(int id, double* value);
// A translated copy of the curve as a B-curve record, null when it cannot be made.
OZ_CURVE_struct_s* Translated(const OZ_CURVE_struct_s* curve, const double by[3]);
// The law extension's base curve cleaned by the curve optimiser at the
// version with the tolerances {distance, G1 angle, distance}: a new record
// when exactly one clean curve comes back, else null.
OZ_CURVE_struct_s* CleanBaseCurve(const OZ_CURVE_struct_s* curve, int version, double distance, double angle);

// The law extension's surface refitted with the rebuild data's u and v
// settings exchanged; a refitted surface replaces the given one. 0, or below
// version 63 for a missed tolerance 101 when either refit mode is 2, else 100.
int RefitLawExtension(REBUILD_data_s* refit, int version, BSURF_DATA** bs);

}  // namespace secsrf
