#pragma once
// The main window's menu tree, one row per menu and one per operation: the
// builders, the menu keys and the error screen all read it, so a line, a
// title or the machine of an operation is written in one place.
//
// A path is the digits chosen from the main menu down ("" the main menu, "2"
// Consulta, "34" Produtos Financeiros, "341" Saque). A menu's lines are its
// children in key order, each shown as "<key> - <label>".
#include <QStringList>

#include "dialogues/TfmPagviaTrans.h"

class TfmTermoraVesk;

// The data block shown above a prompt or an error.
enum class TBloco { Nenhum, Compra, Pagamento, CancelaVenda, CompraFrota };

struct TMenu {
  const char *caminho;
  const char *rotulo; // its line in the menu above
  const char *titulo;
  bool limpa;         // clears the captured values when built
  bool linhaEmBranco; // a blank line below the title
};

// What an operation does between its title and its machine; false when the
// machine is not to be started (the window shows why).
using TPreparo = bool (TfmTermoraVesk::*)();

struct TFolha {
  const char *caminho;
  const char *rotulo;
  const char *titulo;
  TfmPagviaTrans::TMaquina maquina;
  int estado;   // the machine's first state
  bool limpa;   // clears the captured values before it starts
  TBloco bloco; // the data lines of its error screen
  TPreparo preparo = nullptr;
};

namespace TabelaMenus {

const TMenu *Menu(const QString &caminho);
const TFolha *Folha(const QString &caminho);
// The lines of a menu below its title, in key order ("1 - Saldo", ...).
QStringList Linhas(const TMenu &menu);
// The data block of the error screen of the operation titled so (none for a
// screen that is not an operation of the menus).
TBloco BlocoDoTitulo(const QString &titulo);

} // namespace TabelaMenus
