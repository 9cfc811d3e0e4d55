# The host link is tested against the simulated host over loopback HTTP, on
# a QCoreApplication: the programs link no Qt Gui, so a Gui call creeping into
# the host link fails to link. The journal window's tests take the widget
# entry and the window's target.
set(TEST_MAIN termora_testmain_core)
list(APPEND TEST_LIBS termora_hostsim)
set(TEST_WIDGETS test_journal test_falhas_disco test_ligacao_tls)
set(TEST_WIDGET_LIBS termora_host_janela)
