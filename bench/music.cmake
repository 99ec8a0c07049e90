target_sources(bench_music PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_music PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(bench_music PRIVATE quor_d3d9)
