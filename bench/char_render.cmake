target_sources(bench_char_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_char_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
