# Window tests that need a host run it in-process on loopback.
list(APPEND TEST_LIBS termora_hostsim)
