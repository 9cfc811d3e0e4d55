# The upgrade check is tested against the simulated host over loopback HTTP;
# the table of the terminal's files is checked against the names the other
# folders use (the fleet's unit-price memory among them).
list(APPEND TEST_LIBS termora_hostsim termora_fleet)
