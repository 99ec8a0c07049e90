# The launcher's whole road against the reference programs: a minimal SDL2 program that shows one
# frame of the dialog's size, and curl with unzip over the same patch files.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_executable(sdl_one_frame ${CMAKE_CURRENT_SOURCE_DIR}/launcher_road_support/sdl_one_frame.cpp)
target_link_libraries(sdl_one_frame PRIVATE quor_warnings PkgConfig::SDL2)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_${name} PRIVATE QUOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  QUOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(bench_${name} Quor recording_client sdl_one_frame)
