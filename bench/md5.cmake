# The MD5 benchmark runs OpenSSL's digest beside ours as the reference.
find_package(OpenSSL REQUIRED)
target_link_libraries(bench_${name} PRIVATE OpenSSL::Crypto)
