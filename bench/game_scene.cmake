target_sources(bench_game_scene PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_game_scene PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
