// The running algorithm version and its scope.

#include "vxplus/algorithm_version.h"

namespace {
int g_version = Vorn::VXPlus::kCurrentAlgorithmVersion;
}

extern "C" {
int AlgorithmVersionGet(void) { return g_version; }
void AlgorithmVersionSet(int version) { g_version = version; }
}

namespace Vorn {
namespace VXPlus {

AlgorithmVersion::AlgorithmVersion() : m_kept(g_version) {}
AlgorithmVersion::~AlgorithmVersion() { g_version = m_kept; }
void AlgorithmVersion::Set(int version) { g_version = version; }
int AlgorithmVersion::Get() const { return g_version; }

}  // namespace VXPlus
}  // namespace Vorn
