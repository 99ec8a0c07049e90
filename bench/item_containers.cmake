target_sources(bench_item_containers PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_item_containers PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
