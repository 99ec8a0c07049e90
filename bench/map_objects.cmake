target_sources(bench_map_objects PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_map_objects PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
