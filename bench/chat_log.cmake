target_sources(bench_chat_log PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_chat_log PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
