#pragma once
// A millimetre part with a 100 x 60 x 40 block, its edge references, and
// skin parameters and features made from strings of curves or edges.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "surfaces/freeform/skin.h"
#include "vorn/SKIN_PARMS.h"

namespace skin_tests {

// One string: its curve tags and status bits.
struct StringSpec {
  std::vector<tag_t> curves;
  int flags = 0;
};

struct ParmsSpec {
  int cls = 0;
  int method = 0;
  std::vector<int> params;
  int n_exps = 0;
  std::vector<double> exps;  // values of the first entries
  bool solid = false;
  std::vector<StringSpec> sections, guides;
  std::vector<StringSpec> spine, orientation, scaling;  // none or one each
  double tolerance = 0.01;
  int version = 90;
};

// A selection of the strings (freed with CMP_free_cmp_profile).
void FillSelection(CMP_profile_s& selection, const std::vector<StringSpec>& strings);

// Kernel mass of a body: area of a sheet (mm^2) or volume of a solid (mm^3).
double Amount(int body);
int FaceCount(int body);
// Face labels of the body's faces in face order (0 for a face without).
std::vector<int> Labels(int body);

class SkinPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Parameters not owned by a record; the test deletes them (Release).
  Vorn::SKIN_PARMS* Parms(const ParmsSpec& spec);
  // A skin feature of the parameters inside an undo mark, rolled back on
  // failure; the parameters are deleted afterwards. Answers the code.
  int Create(const ParmsSpec& spec, Vorn::FEATURE_RECORD** record);
  tag_t Circle(const double centre[3], const double normal[3], double radius);
  // A selection of the strings, freed at tear-down.
  CMP_profile_s* Selection(const std::vector<StringSpec>& strings);
  // A planar ring of radius 10 about (50, 30) at height z, and n of them
  // 20 mm apart from height z.
  StringSpec Ring(double z);
  std::vector<StringSpec> Rings(int n, double z);
  // A record that owns the parameters (deleted at tear-down).
  Vorn::FEATURE_RECORD* RecordOwning(Vorn::FEATURE_PARMS* parms);
  tag_t Line(const double start[3], const double end[3]);
  // The edge reference of a named block edge, running from start towards end
  // when forward (its string is reversed otherwise).
  StringSpec Edge(const std::string& name, const double toward[3]);

  fixtures::KernelBody block;
  fixtures::ReferencedBody referenced;
  std::vector<tag_t> features;
  std::deque<CMP_profile_s> selections;
};

// The block's face entities by name and a line 40 mm beyond the top back
// edge and 20 mm lower, the far section of the constrained through-curves
// features.
class ConstrainedPart : public SkinPart {
 protected:
  void SetUp() override;
  std::map<std::string, tag_t> entities;
  tag_t far_line = 0;
};

// The record's tool body and parameters.
int ToolBody(Vorn::FEATURE_RECORD* record);
Vorn::SKIN_PARMS* ParmsOf(Vorn::FEATURE_RECORD* record);

// Runs an update of the whole part; answers its code.
int Update();

// The read-back process's start: the last saved feature of the file whose
// parameters are of the class. Kernel entities made first take the file's
// stored tags, so the read makes its entities under new ones and the tool
// body must follow them.
fixtures::SavedFeature ReadSavedFeatureUnderNewKernelTags(const char* path, int parms_class);
// The same for the saved skin feature, the skin methods registered first.
fixtures::SavedFeature ReadSavedSkinFeature(const char* path);

// The read-back process's end: the kernel geometry the file brought, and
// the record's tool body when one is given, go before the process ends.
void DeleteReadBackGeometry(OM_file_t* file, Vorn::FEATURE_RECORD* record = nullptr);

// The part saved to a temporary file whose name starts with the stem, read
// back by the filter's tests in a second process that finds the file's path
// in the setting, and removed; answers the process's status (0: its tests
// passed, -1 when the part could not be written).
int SaveAndReadBackInASecondProcess(tag_t part, const std::string& stem, const std::string& filter,
                                    const char* setting);

// Runs the operation once to count its kernel calls (and takes it back),
// then with each of them failing in turn inside an undo mark: a failure
// comes back as a code (a retried call may let the operation succeed), and
// the roll-back leaves part and kernel exactly as before. Answers the
// number of runs that failed.
int FailEachCall(const std::function<int()>& operation);

}  // namespace skin_tests
