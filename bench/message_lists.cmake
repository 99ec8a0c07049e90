target_sources(bench_message_lists PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_message_lists PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
