// Step machines of the opening, the closing, the reprint and the queries.
// Each case is one state: it does one thing and posts one message.
#include "TfmPagviaTrans.h"

QVector<TfmPagviaTrans::TEntradaMaquina> TfmPagviaTrans::MaquinasConsulta() {
  return {
      {WM_POS_REIMPRESSAO, &TfmPagviaTrans::ReimpressaoCupom},
      {WM_POS_IMPRIME_CUPOM_SEG_VIA, &TfmPagviaTrans::ImprimeCupomSegVia},
      {WM_POS_CONSULTA_SALDO, &TfmPagviaTrans::ConsultaSaldo},
      {WM_POS_CONSULTA_SALDO_CPF, &TfmPagviaTrans::ConsultaSaldoCpf},
      {WM_POS_CONSULTA_FATURA, &TfmPagviaTrans::ConsultaFatura},
      {WM_POS_CONSULTA_DIVIDAS, &TfmPagviaTrans::EstadoConsultaDividas},
  };
}

// State 0 chooses state 2 instead of 1 when VerificaAbertura holds, and this switch has no case 2,
// so only state 1 calls the host.
void TfmPagviaTrans::Abertura(int p_estado) {
  constexpr int c = WM_POS_EXECUTA_ABERTURA;
  switch (p_estado) {
  case 0:
    EnviaMsgProcessa(c, VerificaAbertura() ? 2 : 1);
    break;
  case 1:
    PassoHost(c, 1, 0, [this] { return AberturaTerminal(); });
    break;
  default:
    break;
  }
}

void TfmPagviaTrans::Fechamento(int p_estado) {
  constexpr int c = WM_POS_EXECUTA_FECHAMENTO;
  switch (p_estado) {
  case 0:
    EnviaMsgProcessa(c, 1);
    break;
  case 1:
    EnviaMsgAndamento(1, c);
    // The log is written before LimparListaTransacao empties the journal, since it reads that
    // journal. g_result is then set to 0, so 18 and 28 are posted as a success.
    g_result = FechamentoTerminal();
    // 18 and 28: the host had the terminal closed already; the day is over
    // all the same
    if (g_result == 0 || g_result == 18 || g_result == 28) {
      GerarArqLogTransFechamento();
      LimparListaTransacao();
      g_result = 0;
    }
    PostaResultado(c, 0);
    break;
  default:
    break;
  }
}

void TfmPagviaTrans::ReimpressaoCupom(int p_estado) {
  constexpr int c = WM_POS_REIMPRESSAO;
  switch (p_estado) {
  case 1:
    // Equal copies need no question: the single receipt is reprinted at once.
    if (g_strcupom_via1 == g_strcupom_via2)
      EnviaMsgEstado(WM_POS_REIMPRIME_CUPOM, 0, c);
    else
      EnviaMsgEstado(WM_POS_PERGUNTA_CUPOM_ESTABELECIMENTO, 2, c);
    break;
  case 2:
    // "1" reprints the establishment copy and "2" skips to state 3; any other answer posts nothing
    // in this state.
    if (g_simnao == QLatin1String("1"))
      EnviaMsgEstado(WM_POS_REIMPRIME_VIA_ESTABELECIMENTO, 3, c);
    else if (g_simnao == QLatin1String("2"))
      Proximo(c, 3);
    break;
  case 3:
    // an opening or closing receipt has no client copy
    if (g_tipo_comando_impcupom == WM_POS_EXECUTA_ABERTURA ||
        g_tipo_comando_impcupom == WM_POS_EXECUTA_FECHAMENTO)
      EnviaMsgEstado(WM_POS_FINALIZANDO, 0, c);
    else
      EnviaMsgEstado(WM_POS_PERGUNTA_CUPOM_CLIENTE, 4, c);
    break;
  case 4:
    // "1" reprints the client copy and "2" ends the printing; another answer posts nothing.
    if (g_simnao == QLatin1String("1"))
      EnviaMsgEstado(WM_POS_REIMPRIME_VIA_CLIENTE, 0, c);
    else if (g_simnao == QLatin1String("2"))
      EnviaMsgEstado(WM_POS_FINALIZA_IMPRIME, 0, c);
    break;
  default:
    break;
  }
}

void TfmPagviaTrans::ImprimeCupomSegVia(int p_estado) {
  constexpr int c = WM_POS_IMPRIME_CUPOM_SEG_VIA;
  switch (p_estado) {
  case 1:
    EnviaMsgEstado(WM_POS_PERGUNTA_VIA_CLIENTE, 9, c);
    break;
  case 2:
    EnviaMsgEstado(WM_POS_IMPRIME_VIA_CLIENTE, 0, c);
    break;
  default:
    break;
  }
}

// The balance by card and by CPF share their table; the CPF one takes the
// CPF's product list and, at the end, the card of the chosen product.
void TfmPagviaTrans::ConsultaSaldoGeral(int c, int p_estado, bool cpf) {
  // The CPF flow asks the CPF product menu whether a password is needed, and the card flow asks
  // the card menu.
  auto pedeSenha = [&] { return cpf ? VerSenhaProdutoCpfSelMenu() : VerSenhaProdutoSelMenu(); };
  switch (p_estado) {
  case 1:
    EnviaMsgEstado(cpf ? WM_POS_DIGITE_CPF : WM_POS_DIGITE_CARTAO, 2, c);
    break;
  case 2:
    // When PassoProdutoUnico returns false, nothing more is posted from this state.
    if (!PassoProdutoUnico(c, cpf))
      break;
    // A password asked for here comes back in state 4, which only moves on to 5. One asked for
    // after the menu choice in state 3 goes straight to 5, so both paths meet at the host call.
    if (pedeSenha())
      EnviaMsgEstado(WM_POS_DIGITE_SENHA, 4, c);
    else
      Proximo(c, 5);
    break;
  case 3:
    if (!(cpf ? ProdutoCpfEscolhidoValido() : ProdutoEscolhidoValido()))
      break; // a number outside the menu: the prompt stays
    if (pedeSenha())
      EnviaMsgEstado(WM_POS_DIGITE_SENHA, 5, c);
    else
      Proximo(c, 5);
    break;
  case 4:
    Proximo(c, 5);
    break;
  case 5:
    // For a CPF, SetCartaoCpf sets the card from the chosen menu entry before the host call reads
    // g_cartao.
    g_tipooper = cpf ? GetTipoOperProdutoCpfSelMenu() : GetTipoOperProdutoSelMenu();
    if (cpf)
      SetCartaoCpf(g_opmenu);
    PassoHost(c, 1, 0, [this] { return ConsultaSaldoCartao(g_cartao, g_tipooper, g_senhacartao); });
    break;
  default:
    break;
  }
}

void TfmPagviaTrans::ConsultaSaldo(int p_estado) {
  ConsultaSaldoGeral(WM_POS_CONSULTA_SALDO, p_estado, false);
}

void TfmPagviaTrans::ConsultaSaldoCpf(int p_estado) {
  ConsultaSaldoGeral(WM_POS_CONSULTA_SALDO_CPF, p_estado, true);
}

void TfmPagviaTrans::ConsultaFatura(int p_estado) {
  constexpr int c = WM_POS_CONSULTA_FATURA;
  switch (p_estado) {
  case 1:
    EnviaMsgEstado(WM_POS_DIGITE_CPF_CARTAO, 2, c);
    break;
  case 2:
    PassoHost(c, 1, 0, [this] { return ConsultaDadosFatura(g_cartao); });
    break;
  default:
    break;
  }
}

void TfmPagviaTrans::EstadoConsultaDividas(int p_estado) {
  constexpr int c = WM_POS_CONSULTA_DIVIDAS;
  switch (p_estado) {
  case 1:
    EnviaMsgEstado(WM_POS_DIGITE_CPF, 2, c);
    break;
  case 2:
    // A nonzero result ends the query with the error message, and the list is never shown.
    g_result = ConsultaListaDividasCpf();
    if (g_result != 0)
      EnviaMsgEstado(WM_POS_ERRO, 0, c);
    else
      Proximo(c, 3);
    break;
  case 3:
    // The progress message is posted in a state of its own, before state 4 opens the debt form.
    EnviaMsgAndamento(1, c);
    Proximo(c, 4);
    break;
  case 4: {
    WsVerFormDividas(1);
    ProcessaMensagens();
    // With no g_mostradividas set, or when it returns false, the query ends with
    // WM_POS_FINALIZANDO instead of the result.
    const bool ok = g_mostradividas && g_mostradividas(g_cpf, g_lista_dividas);
    EnviaMsgEstado(ok ? WM_POS_RESULTADO : WM_POS_FINALIZANDO, 0, c);
    break;
  }
  default:
    break;
  }
}
