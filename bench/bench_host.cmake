# The host benchmark runs the catalogue against the simulated host in-process.
set(BENCH_LIBS termora_host termora_hostsim)
