target_sources(bench_guild_list PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_guild_list PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
