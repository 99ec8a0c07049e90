# The login server is a loopback listener of the tests' support.
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/LoopbackPeer.cpp)
# Which files the loading opens and which pictures it decodes are noted through the
# program's own fopen and texture loader.
target_sources(bench_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/OpenedFiles.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/DecodedPictures.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(bench_${name} PRIVATE ${CMAKE_DL_LIBS})
