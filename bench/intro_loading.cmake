# The login server is a loopback listener of the tests' support.
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/LoopbackPeer.cpp)
