// The menu tree of the main window and the start of its operations, both
// read from the menu table (TabelaMenus).
//
// g_estado_menu holds the digits chosen from the main menu down: "" is the
// main menu, "2" Consulta, "34" Produtos Financeiros, "21" an operation
// chosen in Consulta. VerTeclaMenu hands the key to the menu the path ends in.
#include <QApplication>
#include <QLineEdit>

#include "TabelaMenus.h"
#include "TfmTermoraVesk.h"
#include "host/janela/TTelaListaTrans.h"
#include "host/janela/TfmListaTransacao.h"

bool TfmTermoraVesk::SelecionaMenu(QChar tecla) {
  g_tecla = tecla;
  g_estado_menu += tecla;
  return VerTeclaMenu(tecla);
}

bool TfmTermoraVesk::VerTeclaMenu(QChar tecla) {
  g_selmenu = false;
  bool aceita = false;
  if (g_estado_menu.isEmpty()) {
    MontaMenuPrincipal();
    aceita = true;
  } else if (TabelaMenus::Menu(g_estado_menu.chopped(1))) {
    // the key chooses a line of the menu the path ends in
    const QString caminho = g_estado_menu.chopped(1) + tecla;
    if (const TMenu *menu = TabelaMenus::Menu(caminho)) {
      MontaMenuDe(*menu);
      aceita = true;
    } else if (const TFolha *folha = TabelaMenus::Folha(caminho)) {
      ExecutaFolha(*folha);
      aceita = true;
    }
  }
  if (!aceita && g_estado_menu.size() >= 2)
    g_estado_menu.chop(1);
  return aceita;
}

bool TfmTermoraVesk::MontaMenu(const QString &caminho) {
  while (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
  QCoreApplication::processEvents();
  LimpaDadosTransacao();
  const TMenu *menu = TabelaMenus::Menu(caminho);
  // an operation chosen in the main menu comes back to the main menu
  const TFolha *folha = TabelaMenus::Folha(caminho);
  if (!menu && folha && caminho.size() == 1)
    menu = TabelaMenus::Menu(QString());
  if (menu)
    MontaMenuDe(*menu);
  AtualizaEstadoTela();
  return menu != nullptr;
}

void TfmTermoraVesk::MontaMenuPrincipal() {
  MontaMenuDe(*TabelaMenus::Menu(QString()));
}

void TfmTermoraVesk::MontaMenuDe(const TMenu &menu) {
  if (!*menu.caminho)
    g_estado_menu.clear();
  SetMenuTempo();
  if (menu.limpa)
    LimpaDadosTransacao();
  InicializaTerminal();
  MostraTitulo(QString::fromUtf8(menu.titulo));
  if (menu.linhaEmBranco)
    AdicionaLinhaMenu(QString());
  for (const QString &linha : TabelaMenus::Linhas(menu))
    AdicionaLinhaMenu(linha);
  AguardaOpcaoMenu();
}

// ------------------------------------------------------- starting operations
//
// An operation resets the captured values when it starts afresh, shows its
// title and calls the session's step machine with its first state. The
// reprint and the phone top-up first prepare what their machine needs (the
// last receipt, the operator list).

void TfmTermoraVesk::ExecutaFolha(const TFolha &folha) {
  if (folha.limpa)
    LimpaDadosTransacao();
  else if (ptPagviaTrans)
    ptPagviaTrans->InicializaVarTrans(); // the session's values start afresh all the same
  g_titulo_menu = QString::fromUtf8(folha.titulo);
  MostraTitulo(g_titulo_menu);
  if (folha.preparo && !(this->*folha.preparo)())
    return;
  ExecutaPasso(folha.maquina, folha.estado);
}

bool TfmTermoraVesk::PreparaReimpressao() {
  LimpaEditor();
  LerCupom(); // the last receipt, with the operation that produced it
  EnviaDadosTrans();
  ptPagviaTrans->SetTipoComandoImpCupom(g_tipo_comando_impcupom);
  return true;
}

bool TfmTermoraVesk::PreparaRecargaCelular() {
  // Needs the mobile operator list; without it the session is not called.
  if (!g_lista_operrecargacel.isEmpty())
    return true;
  MostraLinhaMenu(QStringLiteral("ERRO: Tabela de Operadora Vazia."), 3);
  MostraLinhaMenu(QStringLiteral("      Executar Abertura novamente."), 4);
  MostraLinhaMenu(QStringLiteral("      Verifique se existe o arquivo"), 5);
  MostraLinhaMenu(QStringLiteral("      PAGVIALISTARECCEL.CFG"), 6);
  // the path stays: Escape goes back to the menu that offered it
  SetTempoMsg(30);
  return false;
}

void TfmTermoraVesk::btGeraArquivoClick() {
  // asked over the journal window, titled with its caption
  TfmApl *pai = g_telaListaTrans->Tela() ? static_cast<TfmApl *>(g_telaListaTrans->Tela()) : this;
  if (pai->SimNao(QStringLiteral("Gera o arquivo: ") + TfmPagviaTrans::kArquivoLogTrans +
                      QStringLiteral(" ?"),
                  QStringLiteral("TRANSAÇÃO")) == IDYES)
    ptPagviaTrans->GerarArquivoTransacao(TfmPagviaTrans::kArquivoLogTrans);
}
