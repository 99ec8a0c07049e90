target_sources(bench_camera_map PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_camera_map PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
