target_sources(bench_minimap PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_minimap PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
