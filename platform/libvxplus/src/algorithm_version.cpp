// The algorithm version of the running update, one value per process.

#include "vxplus/vxp.h"

namespace {
int g_version = 0;
}

extern "C" {
int AlgorithmVersionGet(void) { return g_version; }
void AlgorithmVersionSet(int version) { g_version = version; }
}

namespace Vorn::VXPlus {
AlgorithmVersion::AlgorithmVersion() : kept_(g_version) {}
AlgorithmVersion::~AlgorithmVersion() { g_version = kept_; }
void AlgorithmVersion::Set(int version) { g_version = version; }
int AlgorithmVersion::Get() const { return g_version; }
}  // namespace Vorn::VXPlus
