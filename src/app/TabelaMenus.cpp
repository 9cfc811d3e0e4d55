/*
 * Holds the menu tree as two constant tables, kMenus for menus and kFolhas for operations, and
 * answers questions about it by path or title. Menu and Folha find a row by exact path with a
 * linear search and return null when none matches. Linhas gathers a menu's children from both
 * tables and sorts them. BlocoDoTitulo goes the other way, from an operation's title to its error
 * data block. Nothing here changes at run time, so the functions can be called in any order.
 */
#include "TabelaMenus.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

#include "TfmTermoraVesk.h"

namespace TabelaMenus {
namespace {

using T = TfmPagviaTrans;
using J = TfmTermoraVesk;
// Short names keep each row of kFolhas on one or two lines; C marks the operations whose error
// screen shows the purchase block.
constexpr TBloco N = TBloco::Nenhum;
constexpr TBloco C = TBloco::Compra;

// path, label, title, clears the captured values, blank line below the title
const TMenu kMenus[] = {
    {"", "", "MENU PRINCIPAL", false, true},
    {"2", "Consulta", "CONSULTA", false, true},
    {"3", "Operações Financeiras", "OPERAÇÕES FINANCEIRAS", true, false},
    {"34", "Produtos Financeiros", "PRODUTOS FINANCEIROS", true, true},
    {"4", "Cancelamento", "CANCELAMENTO", true, true},
    {"6", "Simulação", "SIMULAÇÃO", true, true},
};

// path, label, title, machine and first state, clears the captured values,
// error data block, preparation. The start functions of the window name their
// rows by path (TfmTermoraVeskOperacoes.cpp).
const TFolha kFolhas[] = {
    {"1", "Abertura", "ABERTURA", &T::Abertura, 0, true, N},
    {"5", "Reimpressão", "REIMPRESSÃO DO CUPOM", &T::ReimpressaoCupom, 1, true, N,
     &J::PreparaReimpressao},
    {"9", "Fechamento", "FECHAMENTO", &T::Fechamento, 0, true, N},

    {"21", "Saldo", "CONSULTA SALDO", &T::ConsultaSaldo, 1, true, N},
    {"22", "Saldo pelo CPF", "CONSULTA SALDO PELO CPF", &T::ConsultaSaldoCpf, 1, true, N},
    {"23", "Faturas", "CONSULTA FATURAS", &T::ConsultaFatura, 1, false, N},
    {"24", "Consulta Dívidas pelo CPF", "CONSULTA DÍVIDA PELO CPF", &T::EstadoConsultaDividas, 1,
     true, N},

    {"31", "Venda", "VENDA", &T::OpFinanceiraVenda, 1, true, C},
    {"32", "Pagamento", "PAGAMENTO", &T::OpFinanceiraPagamentoConta, 1, true, TBloco::Pagamento},
    {"33", "Antecipação Recebíveis", "ANTECIPAÇÃO DE RECEBIVEIS",
     &T::OpFinanceiraAntecipacaoRecebiveis, 1, true, N},
    {"35", "Recarga de Pré-Pago", "RECARGA DE PRÉ PAGO", &T::OpFinanceiraRecargaPrePago, 1, true,
     N},
    {"37", "Resgate de Fidelidade", "RESGATE DE FIDELIDADE", &T::OpFinanceiraResgateFidelidade, 1,
     true, N},
    {"38", "Recarga de Celular", "RECARGA DE CELULAR", &T::OpFinanceiraRecargaCelular, 1, true, N,
     &J::PreparaRecargaCelular},
    {"39", "Venda pelo CPF", "VENDA PELO CPF", &T::OpFinanceiraVendaCpf, 1, true, C},

    {"341", "Saque", "SAQUE", &T::OpFinanceiraSaque, 1, true, C},
    {"342", "Saque pelo CPF", "SAQUE PELO CPF", &T::OpFinanceiraSaqueCpf, 1, true, N},
    {"343", "Crédito Pessoal", "CREDITO PESSOAL", &T::OpFinanceiraCreditoPessoal, 1, true, N},
    {"344", "Crédito Pessoal pelo CPF", "CREDITO PESSOAL PELO CPF",
     &T::OpFinanceiraCreditoPessoalCpf, 1, true, N},

    {"41", "Venda", "CANCELAMENTO DE VENDA", &T::CancelamentoVenda, 1, true, TBloco::CancelaVenda},
    {"42", "Pagamento", "CANCELA PAGAMENTO", &T::CancelamentoPagamentoConta, 1, true, N},
    {"43", "Saque", "CANCELAMENTO DE SAQUE", &T::CancelamentoSaque, 1, true, N},
    {"44", "Recarga de Pré-Pago", "CANCELAMENTO RECARGA PRE PAGO", &T::CancelamentoRecargaPrePago,
     1, true, N},
    {"46", "Resgate de Fidelidade", "CANCELA RESGATE DE FIDELIDADE",
     &T::CancelamentoResgateFidelidade, 1, true, N},
    {"47", "Credito Pessoal", "CANCELA CREDITO PESSOAL", &T::CancelamentoCreditoPessoal, 1, true,
     N},

    {"61", "Venda", "SIMULAÇÃO DE VENDA", &T::EstadoSimulacaoVenda, 1, true, C},
    {"62", "Venda pelo CPF", "SIMULAÇÃO DE VENDA PELO CPF", &T::EstadoSimulacaoVendaCpf, 1, true,
     C},
    {"63", "Saque", "SIMULAÇÃO DE SAQUE", &T::EstadoSimulacaoSaque, 1, true, N},
    {"64", "Saque pelo CPF", "SIMULAÇÃO DE SAQUE PELO CPF", &T::EstadoSimulacaoSaqueCpf, 1, true,
     N},
    {"65", "Credito Pessoal", "SIMULAÇÃO DE CREDITO PESSOAL", &T::EstadoSimulacaoCreditoPessoal, 1,
     true, N},
    {"66", "Credito Pessoal pelo CPF", "SIMULAÇÃO DE CREDITO PESSOAL PELO CPF",
     &T::EstadoSimulacaoCreditoPessoalCpf, 1, true, N},
};

// Linear search over either table, comparing the path as Latin-1 text, which is exact for these
// digit paths. An empty path finds the main menu row, and an unknown path gives null.
template <class L> auto *Procura(const L &lista, const QString &caminho) {
  const auto *i = std::find_if(std::begin(lista), std::end(lista),
                               [&](const auto &x) { return caminho == QLatin1String(x.caminho); });
  return i == std::end(lista) ? nullptr : i;
}

// The line of a menu's child, when the path is one key below the menu's.
template <class X> void Filho(const TMenu &menu, const X &x, QStringList &linhas) {
  // Example: for menu "3", path "34" is one character longer and starts with "3", so it becomes "4
  // - Produtos Financeiros". Path "341" is two longer and is left for menu "34". For the main menu
  // the empty prefix matches every one-digit path, and the main menu's own empty path is too short
  // to match itself.
  const QLatin1String pai(menu.caminho);
  const QLatin1String caminho(x.caminho);
  if (caminho.size() == pai.size() + 1 && caminho.startsWith(pai))
    linhas << QString(caminho.back()) + QStringLiteral(" - ") + QString::fromUtf8(x.rotulo);
}

} // namespace

const TMenu *Menu(const QString &caminho) {
  return Procura(kMenus, caminho);
}

const TFolha *Folha(const QString &caminho) {
  return Procura(kFolhas, caminho);
}

// Both tables are scanned, so a menu's lines mix submenus and operations. The main menu gives, in
// order, 1 Abertura, 2 Consulta, 3 Operações Financeiras, 4 Cancelamento, 5 Reimpressão, 6
// Simulação and 9 Fechamento. A menu with no children gives an empty list.
QStringList Linhas(const TMenu &menu) {
  QStringList linhas;
  for (const TMenu &m : kMenus)
    Filho(menu, m, linhas);
  for (const TFolha &f : kFolhas)
    Filho(menu, f, linhas);
  // the keys are single digits, so the text order is the key order
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

// Only operation titles are searched, and they are decoded from UTF-8 so that accented titles such
// as "SIMULAÇÃO DE VENDA" compare equal. A menu title or any other text falls through to Nenhum,
// and the first matching row wins.
TBloco BlocoDoTitulo(const QString &titulo) {
  for (const TFolha &f : kFolhas)
    if (titulo == QString::fromUtf8(f.titulo))
      return f.bloco;
  return TBloco::Nenhum;
}

} // namespace TabelaMenus
