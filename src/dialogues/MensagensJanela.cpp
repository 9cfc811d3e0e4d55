/*
 * Answers questions about the window messages from one table: the catalogue is built from the
 * message macro, each lookup scans it by number, and the name and kind checks build on that
 * lookup, giving empty or false for unknown numbers.
 */
#include "MensagensJanela.h"

#include <algorithm>

namespace MensagensJanela {

const QVector<TDefMensagem> &Catalogo() {
// Each table row becomes its number, its name as a string, and its kind.
#define TERMORA_MENSAGEM_LINHA(nome, offset, tipo) {nome, #nome, TTipoMensagem::tipo},
  // Built once, on the first call, and kept for the program's life.
  static const QVector<TDefMensagem> catalogo = {TERMORA_MENSAGENS(TERMORA_MENSAGEM_LINHA)};
#undef TERMORA_MENSAGEM_LINHA
  return catalogo;
}

const TDefMensagem *Procura(int numero) {
  const auto &c = Catalogo();
  const auto it = std::find_if(c.begin(), c.end(),
                               [numero](const TDefMensagem &m) { return m.numero == numero; });
  // The pointer stays valid because the catalogue is never rebuilt.
  return it == c.end() ? nullptr : &*it;
}

QString Nome(int numero) {
  const TDefMensagem *m = Procura(numero);
  return m ? QString::fromLatin1(m->nome) : QString();
}

bool EhContinuacao(int numero) {
  const TDefMensagem *m = Procura(numero);
  return m && m->tipo == TTipoMensagem::Continuacao;
}

bool EhAviso(int numero) {
  const TDefMensagem *m = Procura(numero);
  return m && m->tipo == TTipoMensagem::Aviso;
}

// A fixed list kept apart from the catalogue's kinds, so a new PIN pad operation must be added
// here by hand.
bool EhOperacaoPinpad(int continuacao) {
  switch (continuacao) {
  case WM_POS_CONSULTA_SALDO:
  case WM_POS_VENDA:
  case WM_POS_SAQUE:
  case WM_POS_RECARGA_PRE_PAGO:
  case WM_POS_RESGATE_FIDELIDADE:
  case WM_POS_RECARGA_CELULAR:
  case WM_POS_VENDA_CPF:
  case WM_POS_SAQUE_CPF:
  case WM_POS_CREDITO_PESSOAL:
  case WM_POS_CREDITO_PESSOAL_CPF:
    return true;
  default:
    return false;
  }
}

} // namespace MensagensJanela
