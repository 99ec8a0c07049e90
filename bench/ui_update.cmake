target_link_libraries(bench_ui_update PRIVATE QuorGameEngine quor_d3d9)
target_include_directories(bench_ui_update PRIVATE ${CMAKE_SOURCE_DIR}/engine ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_sources(bench_ui_update PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
