# The upgrade check is tested against the simulated host over loopback HTTP.
list(APPEND TEST_LIBS termora_hostsim)
