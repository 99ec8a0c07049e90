target_link_libraries(bench_${name} PRIVATE quor_launcher quor_mfc)
