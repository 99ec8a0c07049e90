target_sources(bench_world_registry PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_world_registry PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
