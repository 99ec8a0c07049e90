target_sources(bench_guild_board PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_guild_board PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
