target_sources(bench_player_control PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_player_control PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
