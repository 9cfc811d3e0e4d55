#pragma once
// The window message lives with the dialogues, which post it.
#include "dialogues/TMensagemJanela.h"
