find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(bench_${name} PRIVATE quor_d3d9 PkgConfig::SDL2 OpenGL::GL)
target_include_directories(bench_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
