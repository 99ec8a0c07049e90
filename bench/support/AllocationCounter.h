// Counts heap allocations made through operator new, for benchmarks that must not allocate.
#pragma once

long AllocationCount();
