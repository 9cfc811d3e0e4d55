# The window's share of a balance query: the real main window on the
# offscreen platform against the simulated host in-process.
set(BENCH_LIBS termora_app termora_hostsim Qt6::Test)
