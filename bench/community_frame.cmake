target_sources(bench_community_frame PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_community_frame PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
