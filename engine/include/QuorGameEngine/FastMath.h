#pragma once

// Table sine and cosine: one entry every pi/256 radians over a full turn, no interpolation.
namespace QuorGameEngine {

inline constexpr int SIN_TABLE_SIZE = 512;

// Zero until BuildSinTable runs (engine start-up); until then Fast_Sin and Fast_Cos give 0.
extern float g_SinTable[SIN_TABLE_SIZE];

void BuildSinTable();
float Fast_Sin(float radians);
float Fast_Cos(float radians);

} // namespace QuorGameEngine
