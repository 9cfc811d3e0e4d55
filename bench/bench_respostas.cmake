# The hostile answers are shared with the host tests.
set(BENCH_LIBS termora_host)
target_include_directories(${_n} PRIVATE ${CMAKE_SOURCE_DIR}/tests/host)
