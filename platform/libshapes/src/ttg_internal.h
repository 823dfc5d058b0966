#pragma once
// Pieces shared by the text engine's files.

#include <array>
#include <vector>

#include "shapes/ttg.h"

// The engine's data of a client: the cubic poles of every curve it made,
// per character in the character's curve order, and the curves a join
// replaced.
struct TTG_engine_data_s {
  std::vector<std::vector<std::array<double, 12>>> poles;
  std::vector<tag_t> replaced;
};

namespace ttg {

inline constexpr int kLatestAlgorithmVersion = 2;

// Frees a character's segments and curve lists (not the curves) and zeroes it.
void FreeCharacter(TTG_character_t* character);

}  // namespace ttg
