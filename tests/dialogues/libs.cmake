# The dialogues run on a QCoreApplication; the host link is the simulated
# host over loopback.
set(TEST_MAIN termora_testmain_core)
list(APPEND TEST_LIBS termora_hostsim)
