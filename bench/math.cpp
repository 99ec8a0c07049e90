/*
 * Times three engine math primitives over 1,024 prepared inputs: a 4 x 4 matrix product,
 * transforming a point by a matrix, and a frustum test of an axis-aligned box. Each loop walks its
 * arrays with an index that wraps at kCount, so consecutive calls see different data.
 * DoNotOptimize keeps every result alive, and items processed equals iterations.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorMath.h"

using namespace QuorGameEngine;

namespace {

constexpr std::size_t kCount = 1024;

// A spread of rotated, scaled and moved matrices, so the products are not all alike.
std::array<Matrix4x4, kCount> MakeMatrices()
{
    BuildSinTable();
    std::array<Matrix4x4, kCount> matrices;
    for (std::size_t i = 0; i < kCount; ++i) {
        const float f = static_cast<float>(i);
        Matrix4x4 rotate;
        rotate.SetRotationEuler(Vector3(f * 0.01f, f * 0.02f, f * 0.03f));
        Matrix4x4 scale;
        scale.SetScale(1.0f + f * 0.001f);
        // The translation row is set after the product. For i = 2 it becomes (2, -2, 1).
        matrices[i] = scale * rotate;
        matrices[i](3, 0) = f;
        matrices[i](3, 1) = -f;
        matrices[i](3, 2) = f * 0.5f;
    }
    return matrices;
}

void BM_Matrix4x4Multiply(benchmark::State& state)
{
    const auto matrices = MakeMatrices();
    std::size_t i = 0;
    for (auto _ : state) {
        // Each matrix is paired with the next, and the last (1023) with the first.
        Matrix4x4 product = matrices[i] * matrices[(i + 1) % kCount];
        benchmark::DoNotOptimize(product);
        i = (i + 1) % kCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4x4Multiply);

void BM_TransformCoord(benchmark::State& state)
{
    const auto matrices = MakeMatrices();
    std::array<Vector3, kCount> points;
    for (std::size_t i = 0; i < kCount; ++i) {
        points[i] = Vector3(static_cast<float>(i), 1.0f, -static_cast<float>(i));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        Vector3 p = points[i];
        TransformCoord(p, matrices[i]);
        benchmark::DoNotOptimize(p);
        i = (i + 1) % kCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformCoord);

void BM_FrustumVisibleBox(benchmark::State& state)
{
    BuildSinTable();
    Matrix4x4 view;
    Vector3 up(0, 1, 0);
    view.SetViewMatrix(Vector3(0, 50, -200), Vector3(0, 0, 0), up);
    Matrix4x4 projection;
    projection.SetProjectionMatrix(3.14159274f / 4, 0.75f, 1.0f, 2000.0f);
    // The camera sits at (0, 50, -200) looking at the origin, so some boxes lie in front of it and
    // some behind.
    const Frustum frustum(view * projection);
    // boxes of a 32 x 32 grid of 32-unit blocks around the camera: inside, outside and straddling
    std::array<BBoxAABB3, kCount> boxes;
    for (std::size_t i = 0; i < kCount; ++i) {
        // x and z start at -512, 480 and so on in steps of 32, so the boxes tile -512 to 512 on
        // both axes, 20 units tall.
        const float x = static_cast<float>(i % 32) * 32.0f - 512.0f;
        const float z = static_cast<float>(i / 32) * 32.0f - 512.0f;
        boxes[i] = BBoxAABB3(Vector3(x, -10.0f, z), Vector3(x + 32.0f, 10.0f, z + 32.0f));
    }
    std::size_t i = 0;
    std::size_t visible = 0;
    for (auto _ : state) {
        // Summing the results keeps each test from being dropped.
        visible += frustum.Visible(boxes[i]) ? 1 : 0;
        i = (i + 1) % kCount;
    }
    benchmark::DoNotOptimize(visible);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrustumVisibleBox);

} // namespace
