# The base forms are the widget part of the folder.
list(APPEND TEST_LIBS termora_data_tela)
