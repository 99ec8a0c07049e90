# The patch benchmark runs the launcher's patch thread against the test download server, with
# curl, unzip and zlib's crc32 as the reference.
find_package(ZLIB REQUIRED)
target_link_libraries(bench_${name} PRIVATE quor_launcher ZLIB::ZLIB)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_${name} PRIVATE QUOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
