target_include_directories(bench_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_sources(bench_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
