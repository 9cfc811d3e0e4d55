set(BENCH_LIBS termora_crypto)
