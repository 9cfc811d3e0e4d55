# The real main window on the offscreen platform, driven by keys, against the
# simulated host over loopback.
list(APPEND TEST_LIBS termora_app termora_hostsim)
