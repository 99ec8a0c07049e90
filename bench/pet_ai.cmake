target_sources(bench_pet_ai PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/AllocationCounter.cpp)
target_include_directories(bench_pet_ai PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
