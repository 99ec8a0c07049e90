target_sources(bench_net_poll PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_net_poll PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
