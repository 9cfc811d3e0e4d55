// The menu tree of the main window and the operation start functions.
//
// g_estado_menu holds the digits chosen from the main menu down: "" is the
// main menu, "2" Consulta, "34" Produtos Financeiros, "21" an operation
// chosen in Consulta. VerTeclaMenu reads the path as a number and hands the
// key to the menu that owns that range.
#include <QApplication>
#include <QLineEdit>

#include "TfmTermoraVesk.h"
#include "host/janela/TTelaListaTrans.h"
#include "host/janela/TfmListaTransacao.h"

bool TfmTermoraVesk::SelecionaMenu(QChar tecla) {
  g_tecla = tecla;
  g_estado_menu += tecla;
  return VerTeclaMenu(tecla);
}

bool TfmTermoraVesk::VerTeclaMenu(QChar tecla) {
  bool ok = false;
  int n = g_estado_menu.toInt(&ok);
  if (!ok)
    n = 0;
  g_selmenu = false;
  bool aceita = false;
  if (n == 0) {
    MontaMenuPrincipal();
    aceita = true;
  } else if (n >= 1 && n <= 20) {
    aceita = TrataMenuPrincipal(tecla);
  } else if (n >= 21 && n <= 29) {
    aceita = TrataMenuConsulta(tecla);
  } else if (n >= 31 && n <= 39) {
    aceita = TrataMenuOperacoesFinanceiras(tecla);
  } else if (n >= 41 && n <= 49) {
    aceita = TrataMenuCancelamento(tecla);
  } else if (n >= 61 && n <= 69) {
    aceita = TrataMenuSimulacao(tecla);
  } else if (n >= 341 && n <= 344) {
    aceita = TrataMenuProdutoFinanceiro(tecla);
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
  bool ok = false;
  int n = caminho.toInt(&ok);
  if (!ok)
    n = 0;
  bool montou = true;
  switch (n) {
  case 0:
  case 1:
  case 5:
  case 9:
    MontaMenuPrincipal();
    break;
  case 2:
    MontaMenuConsulta();
    break;
  case 3:
    MontaMenuOperacoesFinanceiras();
    break;
  case 4:
    MontaMenuCancelamento();
    break;
  case 6:
    MontaMenuSimulacao();
    break;
  case 34:
    MontaMenuOperacoesFinanceirasProdutoFinanceiro();
    break;
  default:
    montou = false;
  }
  AtualizaEstadoTela();
  return montou;
}

// ------------------------------------------------------------------ builders

void TfmTermoraVesk::MontaMenuPrincipal() {
  g_estado_menu.clear();
  SetMenuTempo();
  InicializaTerminal();
  MostraTitulo(QStringLiteral("MENU PRINCIPAL"));
  AdicionaLinhaMenu(QString());
  AdicionaLinhaMenu(QStringLiteral("1 - Abertura"));
  AdicionaLinhaMenu(QStringLiteral("2 - Consulta"));
  AdicionaLinhaMenu(QStringLiteral("3 - Operações Financeiras"));
  AdicionaLinhaMenu(QStringLiteral("4 - Cancelamento"));
  AdicionaLinhaMenu(QStringLiteral("5 - Reimpressão"));
  AdicionaLinhaMenu(QStringLiteral("6 - Simulação"));
  AdicionaLinhaMenu(QStringLiteral("9 - Fechamento"));
  AguardaOpcaoMenu();
}

void TfmTermoraVesk::MontaMenuConsulta() {
  SetMenuTempo();
  InicializaTerminal();
  MostraTitulo(QStringLiteral("CONSULTA"));
  AdicionaLinhaMenu(QString());
  AdicionaLinhaMenu(QStringLiteral("1 - Saldo"));
  AdicionaLinhaMenu(QStringLiteral("2 - Saldo pelo CPF"));
  AdicionaLinhaMenu(QStringLiteral("3 - Faturas"));
  AdicionaLinhaMenu(QStringLiteral("4 - Consulta Dívidas pelo CPF"));
  AguardaOpcaoMenu();
}

void TfmTermoraVesk::MontaMenuOperacoesFinanceiras() {
  SetMenuTempo();
  LimpaDadosTransacao();
  InicializaTerminal();
  MostraTitulo(QStringLiteral("OPERAÇÕES FINANCEIRAS"));
  AdicionaLinhaMenu(QStringLiteral("1 - Venda"));
  AdicionaLinhaMenu(QStringLiteral("2 - Pagamento"));
  AdicionaLinhaMenu(QStringLiteral("3 - Antecipação Recebíveis"));
  AdicionaLinhaMenu(QStringLiteral("4 - Produtos Financeiros"));
  AdicionaLinhaMenu(QStringLiteral("5 - Recarga de Pré-Pago"));
  AdicionaLinhaMenu(QStringLiteral("7 - Resgate de Fidelidade"));
  AdicionaLinhaMenu(QStringLiteral("8 - Recarga de Celular"));
  AdicionaLinhaMenu(QStringLiteral("9 - Venda pelo CPF"));
  AguardaOpcaoMenu();
}

void TfmTermoraVesk::MontaMenuOperacoesFinanceirasProdutoFinanceiro() {
  SetMenuTempo();
  LimpaDadosTransacao();
  InicializaTerminal();
  MostraTitulo(QStringLiteral("PRODUTOS FINANCEIROS"));
  AdicionaLinhaMenu(QString());
  AdicionaLinhaMenu(QStringLiteral("1 - Saque"));
  AdicionaLinhaMenu(QStringLiteral("2 - Saque pelo CPF"));
  AdicionaLinhaMenu(QStringLiteral("3 - Crédito Pessoal"));
  AdicionaLinhaMenu(QStringLiteral("4 - Crédito Pessoal pelo CPF"));
  AguardaOpcaoMenu();
}

void TfmTermoraVesk::MontaMenuCancelamento() {
  SetMenuTempo();
  LimpaDadosTransacao();
  InicializaTerminal();
  MostraTitulo(QStringLiteral("CANCELAMENTO"));
  AdicionaLinhaMenu(QString());
  AdicionaLinhaMenu(QStringLiteral("1 - Venda"));
  AdicionaLinhaMenu(QStringLiteral("2 - Pagamento"));
  AdicionaLinhaMenu(QStringLiteral("3 - Saque"));
  AdicionaLinhaMenu(QStringLiteral("4 - Recarga de Pré-Pago"));
  AdicionaLinhaMenu(QStringLiteral("6 - Resgate de Fidelidade"));
  AdicionaLinhaMenu(QStringLiteral("7 - Credito Pessoal"));
  AguardaOpcaoMenu();
}

void TfmTermoraVesk::MontaMenuSimulacao() {
  SetMenuTempo();
  LimpaDadosTransacao();
  InicializaTerminal();
  MostraTitulo(QStringLiteral("SIMULAÇÃO"));
  AdicionaLinhaMenu(QString());
  AdicionaLinhaMenu(QStringLiteral("1 - Venda"));
  AdicionaLinhaMenu(QStringLiteral("2 - Venda pelo CPF"));
  AdicionaLinhaMenu(QStringLiteral("3 - Saque"));
  AdicionaLinhaMenu(QStringLiteral("4 - Saque pelo CPF"));
  AdicionaLinhaMenu(QStringLiteral("5 - Credito Pessoal"));
  AdicionaLinhaMenu(QStringLiteral("6 - Credito Pessoal pelo CPF"));
  AguardaOpcaoMenu();
}

// ------------------------------------------------------------ key handlers

bool TfmTermoraVesk::TrataMenuPrincipal(QChar tecla) {
  switch (tecla.toLatin1()) {
  case '1':
    ExecutaAbertura();
    return true;
  case '2':
    MontaMenuConsulta();
    return true;
  case '3':
    MontaMenuOperacoesFinanceiras();
    return true;
  case '4':
    MontaMenuCancelamento();
    return true;
  case '5':
    ExecutaReimpressao();
    return true;
  case '6':
    MontaMenuSimulacao();
    return true;
  case '9':
    ExecutaFechamento();
    return true;
  default:
    return false;
  }
}

bool TfmTermoraVesk::TrataMenuConsulta(QChar tecla) {
  switch (tecla.toLatin1()) {
  case '1':
    ExecutaConsultaSaldo();
    return true;
  case '2':
    ExecutaConsultaSaldoCpf();
    return true;
  case '3':
    ExecutaConsultaFatura();
    return true;
  case '4':
    ExecutaConsultaDividaCpf();
    return true;
  default:
    return false;
  }
}

bool TfmTermoraVesk::TrataMenuOperacoesFinanceiras(QChar tecla) {
  switch (tecla.toLatin1()) {
  case '1':
    ExecutaOperFinanVenda();
    return true;
  case '2':
    ExecutaOperFinanPagamentoConta();
    return true;
  case '3':
    ExecutaOperFinanAntecipacaoRecebiveis();
    return true;
  case '4':
    MontaMenuOperacoesFinanceirasProdutoFinanceiro();
    return true;
  case '5':
    ExecutaOperFinanRecargaPrePago();
    return true;
  case '7':
    ExecutaOperFinanResgateFidelidade();
    return true;
  case '8':
    ExecutaOperFinanRecargaCelular();
    return true;
  case '9':
    ExecutaOperFinanVendaCpf();
    return true;
  default:
    return false;
  }
}

bool TfmTermoraVesk::TrataMenuProdutoFinanceiro(QChar tecla) {
  switch (tecla.toLatin1()) {
  case '1':
    ExecutaOperFinanProdFinSaque();
    return true;
  case '2':
    ExecutaOperFinanProdFinSaqueCpf();
    return true;
  case '3':
    ExecutaOperFinanProdFinCreditoPessoal();
    return true;
  case '4':
    ExecutaOperFinanProdFinCreditoPessoalCpf();
    return true;
  default:
    return false;
  }
}

bool TfmTermoraVesk::TrataMenuCancelamento(QChar tecla) {
  switch (tecla.toLatin1()) {
  case '1':
    ExecutaCancelamentoVenda();
    return true;
  case '2':
    ExecutaCancelamentoPagamentoConta();
    return true;
  case '3':
    ExecutaCancelamentoSaque();
    return true;
  case '4':
    ExecutaCancelamentoRecargaPrePago();
    return true;
  case '6':
    ExecutaCancelamentoResgateFidelidade();
    return true;
  case '7':
    ExecutaCancelamentoCreditoPessoal();
    return true;
  default:
    return false;
  }
}

bool TfmTermoraVesk::TrataMenuSimulacao(QChar tecla) {
  switch (tecla.toLatin1()) {
  case '1':
    ExecutaSimulacaoVenda();
    return true;
  case '2':
    ExecutaSimulacaoVendaCpf();
    return true;
  case '3':
    ExecutaSimulacaoSaque();
    return true;
  case '4':
    ExecutaSimulacaoSaqueCpf();
    return true;
  case '5':
    ExecutaSimulacaoCreditoPessoal();
    return true;
  case '6':
    ExecutaSimulacaoCreditoPessoalCpf();
    return true;
  default:
    return false;
  }
}

// ------------------------------------------------- operation start functions
//
// Each start function resets the captured values when the operation starts
// afresh, shows the operation's title and calls the session's step machine
// with its first state. The reprint and the phone top-up pass no machine:
// they prepare what their machine needs (the last receipt, the operator
// list) and start it themselves.

void TfmTermoraVesk::ExecutaOperacao(const QString &titulo, bool limpa,
                                     TfmPagviaTrans::TMaquina maquina, int estado) {
  if (limpa)
    LimpaDadosTransacao();
  else if (ptPagviaTrans)
    ptPagviaTrans->InicializaVarTrans(); // the session's values start afresh all the same
  g_titulo_menu = titulo;
  MostraTitulo(g_titulo_menu);
  if (maquina)
    ExecutaPasso(maquina, estado);
}

void TfmTermoraVesk::ExecutaAbertura() {
  ExecutaOperacao(QStringLiteral("ABERTURA"), true, &TfmPagviaTrans::Abertura, 0);
}
void TfmTermoraVesk::ExecutaFechamento() {
  ExecutaOperacao(QStringLiteral("FECHAMENTO"), true, &TfmPagviaTrans::Fechamento, 0);
}
void TfmTermoraVesk::ExecutaReimpressao() {
  ExecutaOperacao(QStringLiteral("REIMPRESSÃO DO CUPOM"), true);
  LimpaEditor();
  LerCupom(); // the last receipt, with the operation that produced it
  EnviaDadosTrans();
  ptPagviaTrans->SetTipoComandoImpCupom(g_tipo_comando_impcupom);
  ExecutaPasso(&TfmPagviaTrans::ReimpressaoCupom, 1);
}
void TfmTermoraVesk::ExecutaConsultaSaldo() {
  ExecutaOperacao(QStringLiteral("CONSULTA SALDO"), true, &TfmPagviaTrans::ConsultaSaldo);
}
void TfmTermoraVesk::ExecutaConsultaSaldoCpf() {
  ExecutaOperacao(QStringLiteral("CONSULTA SALDO PELO CPF"), true,
                  &TfmPagviaTrans::ConsultaSaldoCpf);
}
void TfmTermoraVesk::ExecutaConsultaFatura() {
  ExecutaOperacao(QStringLiteral("CONSULTA FATURAS"), false, &TfmPagviaTrans::ConsultaFatura);
}
void TfmTermoraVesk::ExecutaConsultaDividaCpf() {
  ExecutaOperacao(QStringLiteral("CONSULTA DÍVIDA PELO CPF"), true,
                  &TfmPagviaTrans::EstadoConsultaDividas);
}
void TfmTermoraVesk::ExecutaSimulacaoVenda() {
  ExecutaOperacao(QStringLiteral("SIMULAÇÃO DE VENDA"), true,
                  &TfmPagviaTrans::EstadoSimulacaoVenda);
}
void TfmTermoraVesk::ExecutaSimulacaoVendaCpf() {
  ExecutaOperacao(QStringLiteral("SIMULAÇÃO DE VENDA PELO CPF"), true,
                  &TfmPagviaTrans::EstadoSimulacaoVendaCpf);
}
void TfmTermoraVesk::ExecutaSimulacaoSaque() {
  ExecutaOperacao(QStringLiteral("SIMULAÇÃO DE SAQUE"), true,
                  &TfmPagviaTrans::EstadoSimulacaoSaque);
}
void TfmTermoraVesk::ExecutaSimulacaoSaqueCpf() {
  ExecutaOperacao(QStringLiteral("SIMULAÇÃO DE SAQUE PELO CPF"), true,
                  &TfmPagviaTrans::EstadoSimulacaoSaqueCpf);
}
void TfmTermoraVesk::ExecutaSimulacaoCreditoPessoal() {
  ExecutaOperacao(QStringLiteral("SIMULAÇÃO DE CREDITO PESSOAL"), true,
                  &TfmPagviaTrans::EstadoSimulacaoCreditoPessoal);
}
void TfmTermoraVesk::ExecutaSimulacaoCreditoPessoalCpf() {
  ExecutaOperacao(QStringLiteral("SIMULAÇÃO DE CREDITO PESSOAL PELO CPF"), true,
                  &TfmPagviaTrans::EstadoSimulacaoCreditoPessoalCpf);
}
void TfmTermoraVesk::ExecutaOperFinanVenda() {
  ExecutaOperacao(QStringLiteral("VENDA"), true, &TfmPagviaTrans::OpFinanceiraVenda);
}
void TfmTermoraVesk::ExecutaOperFinanVendaCpf() {
  ExecutaOperacao(QStringLiteral("VENDA PELO CPF"), true, &TfmPagviaTrans::OpFinanceiraVendaCpf);
}
void TfmTermoraVesk::ExecutaOperFinanProdFinSaque() {
  ExecutaOperacao(QStringLiteral("SAQUE"), true, &TfmPagviaTrans::OpFinanceiraSaque);
}
void TfmTermoraVesk::ExecutaOperFinanProdFinSaqueCpf() {
  ExecutaOperacao(QStringLiteral("SAQUE PELO CPF"), true, &TfmPagviaTrans::OpFinanceiraSaqueCpf);
}
void TfmTermoraVesk::ExecutaOperFinanProdFinCreditoPessoal() {
  ExecutaOperacao(QStringLiteral("CREDITO PESSOAL"), true,
                  &TfmPagviaTrans::OpFinanceiraCreditoPessoal);
}
void TfmTermoraVesk::ExecutaOperFinanProdFinCreditoPessoalCpf() {
  ExecutaOperacao(QStringLiteral("CREDITO PESSOAL PELO CPF"), true,
                  &TfmPagviaTrans::OpFinanceiraCreditoPessoalCpf);
}
void TfmTermoraVesk::ExecutaOperFinanPagamentoConta() {
  ExecutaOperacao(QStringLiteral("PAGAMENTO"), true, &TfmPagviaTrans::OpFinanceiraPagamentoConta);
}
void TfmTermoraVesk::ExecutaOperFinanAntecipacaoRecebiveis() {
  ExecutaOperacao(QStringLiteral("ANTECIPAÇÃO DE RECEBIVEIS"), true,
                  &TfmPagviaTrans::OpFinanceiraAntecipacaoRecebiveis);
}
void TfmTermoraVesk::ExecutaOperFinanRecargaPrePago() {
  ExecutaOperacao(QStringLiteral("RECARGA DE PRÉ PAGO"), true,
                  &TfmPagviaTrans::OpFinanceiraRecargaPrePago);
}
void TfmTermoraVesk::ExecutaOperFinanResgateFidelidade() {
  ExecutaOperacao(QStringLiteral("RESGATE DE FIDELIDADE"), true,
                  &TfmPagviaTrans::OpFinanceiraResgateFidelidade);
}
void TfmTermoraVesk::ExecutaOperFinanRecargaCelular() {
  // Needs the mobile operator list; without it the session is not called.
  ExecutaOperacao(QStringLiteral("RECARGA DE CELULAR"), true);
  if (g_lista_operrecargacel.isEmpty()) {
    MostraLinhaMenu(QStringLiteral("ERRO: Tabela de Operadora Vazia."), 3);
    MostraLinhaMenu(QStringLiteral("      Executar Abertura novamente."), 4);
    MostraLinhaMenu(QStringLiteral("      Verifique se existe o arquivo"), 5);
    MostraLinhaMenu(QStringLiteral("      PAGVIALISTARECCEL.CFG"), 6);
    // the path stays: Escape goes back to the menu that offered it
    SetTempoMsg(30);
    return;
  }
  ExecutaPasso(&TfmPagviaTrans::OpFinanceiraRecargaCelular, 1);
}
void TfmTermoraVesk::ExecutaCancelamentoVenda() {
  ExecutaOperacao(QStringLiteral("CANCELAMENTO DE VENDA"), true,
                  &TfmPagviaTrans::CancelamentoVenda);
}
void TfmTermoraVesk::ExecutaCancelamentoPagamentoConta() {
  ExecutaOperacao(QStringLiteral("CANCELA PAGAMENTO"), true,
                  &TfmPagviaTrans::CancelamentoPagamentoConta);
}
void TfmTermoraVesk::ExecutaCancelamentoSaque() {
  ExecutaOperacao(QStringLiteral("CANCELAMENTO DE SAQUE"), true,
                  &TfmPagviaTrans::CancelamentoSaque);
}
void TfmTermoraVesk::ExecutaCancelamentoRecargaPrePago() {
  ExecutaOperacao(QStringLiteral("CANCELAMENTO RECARGA PRE PAGO"), true,
                  &TfmPagviaTrans::CancelamentoRecargaPrePago);
}
void TfmTermoraVesk::ExecutaCancelamentoResgateFidelidade() {
  ExecutaOperacao(QStringLiteral("CANCELA RESGATE DE FIDELIDADE"), true,
                  &TfmPagviaTrans::CancelamentoResgateFidelidade);
}
void TfmTermoraVesk::ExecutaCancelamentoCreditoPessoal() {
  ExecutaOperacao(QStringLiteral("CANCELA CREDITO PESSOAL"), true,
                  &TfmPagviaTrans::CancelamentoCreditoPessoal);
}

void TfmTermoraVesk::btGeraArquivoClick() {
  // asked over the journal window, titled with its caption
  TfmApl *pai = g_telaListaTrans->Tela() ? static_cast<TfmApl *>(g_telaListaTrans->Tela()) : this;
  if (pai->SimNao(QStringLiteral("Gera o arquivo: ") + TfmPagviaTrans::kArquivoLogTrans +
                      QStringLiteral(" ?"),
                  QStringLiteral("TRANSAÇÃO")) == IDYES)
    ptPagviaTrans->GerarArquivoTransacao(TfmPagviaTrans::kArquivoLogTrans);
}
