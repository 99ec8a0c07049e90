target_sources(bench_world_frame PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/LoopbackPeer.cpp)
# The login server is a loopback listener of the tests' support.
target_include_directories(bench_world_frame PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${CMAKE_SOURCE_DIR}/tests/support)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(bench_world_frame PRIVATE quor_d3d9 PkgConfig::SDL2 OpenGL::GL)
