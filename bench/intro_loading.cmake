# The login server is a loopback listener of the tests' support.
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/LoopbackPeer.cpp)
# Which files the loading opens is noted through the program's own fopen.
target_sources(bench_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/OpenedFiles.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(bench_${name} PRIVATE ${CMAKE_DL_LIBS})
