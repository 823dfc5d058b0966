#pragma once
// The opposite-face search that the selection queries and automatic pairing
// share: per-face records, the ray search of one face and its tests.

#include <unordered_map>
#include <vector>

#include "foundry/containers.h"

namespace Vorn::Midsurface {

// Surface kinds and convexities of a face record.
enum : int {
  kPlane = 4001,
  kCylinder = 4002,
  kCone = 4003,
  kSphere = 4004,
  kTorus = 4005,
  kBlend = 4007,
  kOtherSurface = 4011,
  kConvexityUnknown = 8600,
  kConvex = 8602,
  kConcave = 8603,
};

struct FaceInfo {
  int face = 0;
  bool in_pair = false;  // in a pair the midsurface has already: not classified
  unsigned identifier = 0;
  double periphery = 0.0;
  double area = 0.0;
  bool centre_missing = true;
  double centre[3] = {0, 0, 0};
  double centre_uv[2] = {0, 0};
  double size = 0.0;   // 4.4 area / periphery
  double limit = 0.0;  // largest distance an opposite face is accepted at
  int group = -1;
  int role = 0;  // 0 none, 1 side 1, 2 side 2, 3 bridging
  int type = kOtherSurface;
  int convexity = kConvexityUnknown;
  double radius = 0.0;
  bool last_result = false;
  int last_compared = 0;
};

// Records found by their face.
class FaceTable {
 public:
  std::vector<FaceInfo> records;
  void Index();  // after the records were made or sorted
  FaceInfo* Find(int face);

 private:
  std::unordered_map<int, size_t> m_index;
};

FaceInfo InitFaceInfo(int face);
// Classifies the records (mode 1: the value is every face's thickness limit,
// else the limit is size / value x 1.1); stops early at the user's abort.
void FillFaceInfo(int mode, double value, std::vector<FaceInfo>& records);
// Larger faces first (by area), the identifier breaking ties.
bool CompareFaceInfo(const FaceInfo& a, const FaceInfo& b);

// The faces found opposite one face: up to ten, with distance and hits.
struct Candidates {
  double distance[10];
  int hits[10];
  int face[10];
  int count = 0;
  Candidates();
};

bool FindOppositeFaceCandidates(bool progressive, bool lenient, int body, int face, FaceTable& table,
                                const OM::Set* ignored, double hint, Candidates* found);
bool FacesCompatible(bool lenient, const FaceInfo& seed, FaceInfo& hit, double distance);
bool FacesSimilar(double ratio, double factor, double length, const FaceInfo& a, const FaceInfo& b);

}  // namespace Vorn::Midsurface
