// The menus and the operations of the main window by name, each the row of
// the menu table at its path: the menus a key opens and the operation a key
// starts are those rows too (TfmTermoraVeskMenu.cpp).
#include "TabelaMenus.h"
#include "TfmTermoraVesk.h"

namespace {

// Every path below is a row of the table.
const TMenu &Menu(const char *caminho) {
  // Q_ASSERT checks only in debug builds, so any path added to these functions must already be a
  // row of TabelaMenus.
  const TMenu *menu = TabelaMenus::Menu(QString::fromLatin1(caminho));
  Q_ASSERT(menu);
  return *menu;
}

// A path can be both a menu and an operation. "2" is the Consulta menu and also the operation
// ExecutaAbertura starts. VerTeclaMenu tries the menu first, so a key press on "2" opens Consulta.
const TFolha &Folha(const char *caminho) {
  const TFolha *folha = TabelaMenus::Folha(QString::fromLatin1(caminho));
  Q_ASSERT(folha);
  return *folha;
}

} // namespace

// g_estado_menu is not changed here because MontaMenuDe clears it only for the root menu. The next
// key is therefore read against whatever path is already held.
void TfmTermoraVesk::MontaMenuConsulta() {
  MontaMenuDe(Menu("2"));
}

void TfmTermoraVesk::MontaMenuOperacoesFinanceiras() {
  MontaMenuDe(Menu("3"));
}

// "34" is a submenu inside menu "3", and its operations have the three-digit paths 341 to 344
// further down.
void TfmTermoraVesk::MontaMenuOperacoesFinanceirasProdutoFinanceiro() {
  MontaMenuDe(Menu("34"));
}

void TfmTermoraVesk::MontaMenuCancelamento() {
  MontaMenuDe(Menu("4"));
}

void TfmTermoraVesk::MontaMenuSimulacao() {
  MontaMenuDe(Menu("6"));
}

// ExecutaFolha either clears the captured values or only re-initialises the session, depending on
// the row's limpa flag. It then runs the row's preparation, if any, and starts the row's step
// machine at its first state.
void TfmTermoraVesk::ExecutaAbertura() {
  ExecutaFolha(Folha("2"));
}

void TfmTermoraVesk::ExecutaReimpressao() {
  ExecutaFolha(Folha("5"));
}

void TfmTermoraVesk::ExecutaFechamento() {
  ExecutaFolha(Folha("9"));
}

void TfmTermoraVesk::ExecutaConsultaSaldo() {
  ExecutaFolha(Folha("21"));
}

void TfmTermoraVesk::ExecutaConsultaSaldoCpf() {
  ExecutaFolha(Folha("22"));
}

void TfmTermoraVesk::ExecutaConsultaFatura() {
  ExecutaFolha(Folha("23"));
}

void TfmTermoraVesk::ExecutaConsultaDividaCpf() {
  ExecutaFolha(Folha("24"));
}

void TfmTermoraVesk::ExecutaOperFinanVenda() {
  ExecutaFolha(Folha("31"));
}

void TfmTermoraVesk::ExecutaOperFinanPagamentoConta() {
  ExecutaFolha(Folha("32"));
}

void TfmTermoraVesk::ExecutaOperFinanAntecipacaoRecebiveis() {
  ExecutaFolha(Folha("33"));
}

void TfmTermoraVesk::ExecutaOperFinanRecargaPrePago() {
  ExecutaFolha(Folha("35"));
}

void TfmTermoraVesk::ExecutaOperFinanResgateFidelidade() {
  ExecutaFolha(Folha("37"));
}

void TfmTermoraVesk::ExecutaOperFinanRecargaCelular() {
  ExecutaFolha(Folha("38"));
}

void TfmTermoraVesk::ExecutaOperFinanVendaCpf() {
  ExecutaFolha(Folha("39"));
}

void TfmTermoraVesk::ExecutaOperFinanProdFinSaque() {
  ExecutaFolha(Folha("341"));
}

void TfmTermoraVesk::ExecutaOperFinanProdFinSaqueCpf() {
  ExecutaFolha(Folha("342"));
}

void TfmTermoraVesk::ExecutaOperFinanProdFinCreditoPessoal() {
  ExecutaFolha(Folha("343"));
}

void TfmTermoraVesk::ExecutaOperFinanProdFinCreditoPessoalCpf() {
  ExecutaFolha(Folha("344"));
}

void TfmTermoraVesk::ExecutaCancelamentoVenda() {
  ExecutaFolha(Folha("41"));
}

void TfmTermoraVesk::ExecutaCancelamentoPagamentoConta() {
  ExecutaFolha(Folha("42"));
}

void TfmTermoraVesk::ExecutaCancelamentoSaque() {
  ExecutaFolha(Folha("43"));
}

void TfmTermoraVesk::ExecutaCancelamentoRecargaPrePago() {
  ExecutaFolha(Folha("44"));
}

void TfmTermoraVesk::ExecutaCancelamentoResgateFidelidade() {
  ExecutaFolha(Folha("46"));
}

void TfmTermoraVesk::ExecutaCancelamentoCreditoPessoal() {
  ExecutaFolha(Folha("47"));
}

// The simulations hang under menu "6". Paths 61 to 66 pair each kind of operation with its CPF
// variant.
void TfmTermoraVesk::ExecutaSimulacaoVenda() {
  ExecutaFolha(Folha("61"));
}

void TfmTermoraVesk::ExecutaSimulacaoVendaCpf() {
  ExecutaFolha(Folha("62"));
}

void TfmTermoraVesk::ExecutaSimulacaoSaque() {
  ExecutaFolha(Folha("63"));
}

void TfmTermoraVesk::ExecutaSimulacaoSaqueCpf() {
  ExecutaFolha(Folha("64"));
}

void TfmTermoraVesk::ExecutaSimulacaoCreditoPessoal() {
  ExecutaFolha(Folha("65"));
}

void TfmTermoraVesk::ExecutaSimulacaoCreditoPessoalCpf() {
  ExecutaFolha(Folha("66"));
}
