#pragma once
// The algorithm version of the running computation. Features built now run
// at the current version, 8000; a feature of an older part runs at its own,
// set from its record when its computation starts. Outside a feature's
// computation the version is the current one.

namespace Vorn {
namespace VXPlus {

constexpr int kCurrentAlgorithmVersion = 8000;

// Keeps the version in force and gives it back when it goes, also when an
// error passes through; Set changes it meanwhile.
class AlgorithmVersion {
 public:
  AlgorithmVersion();
  ~AlgorithmVersion();
  AlgorithmVersion(const AlgorithmVersion&) = delete;
  AlgorithmVersion& operator=(const AlgorithmVersion&) = delete;
  void Set(int version);
  int Get() const;

 private:
  int m_kept;
};

}  // namespace VXPlus
}  // namespace Vorn

extern "C" {
int AlgorithmVersionGet(void);
// Unscoped: the feature core sets the version of the feature it computes.
void AlgorithmVersionSet(int version);
}
