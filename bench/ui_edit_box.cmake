target_link_libraries(bench_ui_edit_box PRIVATE QuorGameEngine quor_d3d9)
target_include_directories(bench_ui_edit_box PRIVATE ${CMAKE_SOURCE_DIR}/engine ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_sources(bench_ui_edit_box PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
