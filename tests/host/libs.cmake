# The host link is tested against the simulated host over loopback HTTP.
list(APPEND TEST_LIBS termora_hostsim)
# The journal window has a target of its own.
list(APPEND TEST_LIBS termora_host_janela)
