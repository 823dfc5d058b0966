// A service the library uses is a real function of the platform, so a
// missing or misspelt name fails the link instead of quietly changing what
// the library does: the library references no symbol weakly beyond the
// toolchain's own.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Undefined {
  std::set<std::string> strong, weak;
};

// Undefined dynamic symbols of the library, by binding; versions dropped.
Undefined UndefinedSymbols() {
  Undefined out;
  std::string command = BRENFOLD_NM;
  command += " -D --undefined-only '";
  command += BRENFOLD_LIBRARY;
  command += "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string kind, name;
    if (!(fields >> kind >> name)) continue;
    name = name.substr(0, name.find('@'));
    if (kind == "w" || kind == "v")
      out.weak.insert(name);
    else
      out.strong.insert(name);
  }
  pclose(pipe);
  return out;
}

TEST(Linkage, NoWeakUndefinedSymbolsBeyondTheToolchainsOwn) {
  // Left weak by the C runtime and the compiler's start files, and the C++
  // runtime's handler in the virtual tables of abstract classes.
  const std::set<std::string> toolchain = {"_ITM_deregisterTMCloneTable", "_ITM_registerTMCloneTable",
                                           "__cxa_finalize", "__gmon_start__", "__cxa_pure_virtual"};
  const Undefined symbols = UndefinedSymbols();
  ASSERT_FALSE(symbols.strong.empty()) << "no symbols read from " << BRENFOLD_LIBRARY;
  // Services of the platform are among the strong references.
  for (const char* service : {"pxerr", "nat110", "SWEEP_is_a_sweep_frec", "cm_eval_transform", "get_axis_tags"})
    EXPECT_EQ(symbols.strong.count(service), 1u) << service;
  std::string unexpected;
  for (const std::string& name : symbols.weak)
    if (!toolchain.count(name)) unexpected += " " + name;
  EXPECT_TRUE(unexpected.empty()) << "weak undefined:" << unexpected;
}

}  // namespace
