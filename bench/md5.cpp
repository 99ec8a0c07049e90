/*
 * Compares the engine's MD5Str digest with OpenSSL's EVP MD5 on the same 1 KiB and 1 MiB inputs,
 * reporting bytes per second. MakeInput builds the input from a linear congruential sequence with
 * a fixed seed, so both benchmarks hash identical bytes on every run.
 */
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstddef>
#include <string>

#include "QuorGameEngine/MD5Str.h"

namespace {

std::string MakeInput(std::size_t size)
{
    std::string input(size, '\0');
    unsigned value = 12345;
    for (char& c : input) {
        value = value * 1103515245u + 12345u;
        // The byte is the low 8 bits of value >> 16, bits 16 to 23 of the state.
        c = static_cast<char>(value >> 16);
    }
    return input;
}

void BM_MD5Str_GetString(benchmark::State& state)
{
    const std::string input = MakeInput(static_cast<std::size_t>(state.range(0)));
    const MD5Str md5;
    for (auto _ : state) {
        std::string digest = md5.GetString(input.data(), static_cast<int>(input.size()));
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MD5Str_GetString)->Arg(1024)->Arg(1 << 20);

void BM_OpenSSL_EVP_MD5(benchmark::State& state)
{
    const std::string input = MakeInput(static_cast<std::size_t>(state.range(0)));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr) != 1) {
            // A failed digest marks the run as an error and leaves the loop, so no time is
            // reported for it.
            state.SkipWithError("EVP_Digest failed");
            break;
        }
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenSSL_EVP_MD5)->Arg(1024)->Arg(1 << 20);

} // namespace
