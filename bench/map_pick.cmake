target_sources(bench_map_pick PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
# The map the tests build serves here too.
target_include_directories(bench_map_pick PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${CMAKE_SOURCE_DIR}/tests/support)
