// Step machines of the six simulations, by card and by CPF. No simulation
// checks the opening, asks a PIN or moves money.
#include "TfmPagviaTrans.h"

QVector<TfmPagviaTrans::TEntradaMaquina> TfmPagviaTrans::MaquinasSimulacao() {
  return {
      {WM_POS_SIMULACAO_SAQUE, &TfmPagviaTrans::EstadoSimulacaoSaque},
      {WM_POS_SIMULACAO_CREDITO_PESSOAL, &TfmPagviaTrans::EstadoSimulacaoCreditoPessoal},
      {WM_POS_SIMULACAO_SAQUE_CPF, &TfmPagviaTrans::EstadoSimulacaoSaqueCpf},
      {WM_POS_SIMULACAO_CREDITO_PESSOAL_CPF, &TfmPagviaTrans::EstadoSimulacaoCreditoPessoalCpf},
      {WM_POS_SIMULACAO_VENDA, &TfmPagviaTrans::EstadoSimulacaoVenda},
      {WM_POS_SIMULACAO_VENDA_CPF, &TfmPagviaTrans::EstadoSimulacaoVendaCpf},
  };
}

// States 1, 2, 3 and 5 of the simulations by card: the card, its products,
// the product menu (a number outside it refused), the amount.
void TfmPagviaTrans::InicioSimulacaoCartao(int c, int p_estado) {
  switch (p_estado) {
  case 1:
    EnviaMsgEstado(WM_POS_DIGITE_CARTAO, 2, c);
    break;
  case 2:
    if (PassoProdutoUnico(c, false))
      Proximo(c, 5);
    break;
  case 3:
    if (ProdutoEscolhidoValido())
      Proximo(c, 5);
    break;
  case 5:
    EnviaMsgEstado(WM_POS_DIGITE_VALOR, 6, c);
    break;
  default:
    break;
  }
}

// Withdrawal and personal credit by card: card, product, amount, instalments.
void TfmPagviaTrans::SimulacaoCartao(int c, int p_estado, TChamadaCartao simulacao) {
  switch (p_estado) {
  case 1: // the card, its product, the amount
  case 2:
  case 3:
  case 5:
    InicioSimulacaoCartao(c, p_estado);
    break;
  case 6:
    EnviaMsgEstado(WM_POS_DIGITE_PARCELA, 7, c);
    break;
  case 7:
    g_tipooper = GetTipoOperProdutoSelMenu();
    PassoHost(c, 0, 0,
              [&] { return (this->*simulacao)(g_cartao, g_tipooper, g_senhacartao, g_valor); });
    break;
  default:
    break;
  }
}

// The same by CPF: the card of the chosen CPF product goes to the host.
void TfmPagviaTrans::SimulacaoCpf(int c, int p_estado, TChamadaCartao simulacao) {
  switch (p_estado) {
  case 1:
    EnviaMsgEstado(WM_POS_DIGITE_CPF, 2, c);
    break;
  case 2:
    if (!PassoProdutoUnico(c, true))
      break;
    g_tipooper = GetTipoOperProdutoCpfSelMenu();
    EnviaMsgEstado(WM_POS_DIGITE_VALOR, 6, c);
    break;
  case 3:
    if (!ProdutoCpfEscolhidoValido())
      break;
    g_tipooper = GetTipoOperProdutoCpfSelMenu();
    Proximo(c, 4);
    break;
  case 4:
    EnviaMsgEstado(WM_POS_DIGITE_VALOR, 6, c);
    break;
  case 6:
    EnviaMsgEstado(WM_POS_DIGITE_PARCELA, 7, c);
    break;
  case 7:
    g_tipooper = GetTipoOperProdutoSelMenu();
    g_cartao = GetCartaoCpfSelMenu();
    PassoHost(c, 0, 0,
              [&] { return (this->*simulacao)(g_cartao, g_tipooper, g_senhacartao, g_valor); });
    break;
  default:
    break;
  }
}

void TfmPagviaTrans::EstadoSimulacaoSaque(int p_estado) {
  SimulacaoCartao(WM_POS_SIMULACAO_SAQUE, p_estado, &TfmPagviaBaseTrans::SimulacaoSaque);
}

void TfmPagviaTrans::EstadoSimulacaoCreditoPessoal(int p_estado) {
  SimulacaoCartao(WM_POS_SIMULACAO_CREDITO_PESSOAL, p_estado,
                  &TfmPagviaBaseTrans::SimulacaoCreditoPessoal);
}

void TfmPagviaTrans::EstadoSimulacaoSaqueCpf(int p_estado) {
  SimulacaoCpf(WM_POS_SIMULACAO_SAQUE_CPF, p_estado, &TfmPagviaBaseTrans::SimulacaoSaque);
}

void TfmPagviaTrans::EstadoSimulacaoCreditoPessoalCpf(int p_estado) {
  SimulacaoCpf(WM_POS_SIMULACAO_CREDITO_PESSOAL_CPF, p_estado,
               &TfmPagviaBaseTrans::SimulacaoCreditoPessoal);
}

void TfmPagviaTrans::EstadoSimulacaoVenda(int p_estado) {
  constexpr int c = WM_POS_SIMULACAO_VENDA;
  auto simula = [this](int k, int w, auto chamada) {
    PassoHost(WM_POS_SIMULACAO_VENDA, k, w,
              [&] { return (this->*chamada)(g_cartao, g_tipooper, g_senhacartao, g_valor); });
  };
  switch (p_estado) {
  case 1: // the card, its product, the amount
  case 2:
  case 3:
  case 5:
    InicioSimulacaoCartao(c, p_estado);
    break;
  case 6:
    g_tipooper = GetTipoOperProdutoSelMenu();
    if (g_tipooper == QLatin1String("D"))
      simula(1, 0, &TfmPagviaBaseTrans::SimulacaoVendaDebito);
    else
      EnviaMsgEstado(WM_POS_SELECIONA_TIPO_VENDA, 7, c);
    break;
  case 7:
    if (!TipoVendaValido())
      break; // a digit outside the sale-type menu: the menu stays
    if (g_menucompra == QLatin1String("1"))
      simula(0, 0, &TfmPagviaBaseTrans::SimulacaoVendaVista);
    else
      EnviaMsgEstado(WM_POS_DIGITE_PARCELA, 8, c);
    break;
  case 8:
    if (g_menucompra == QLatin1String("2"))
      simula(1, 0, &TfmPagviaBaseTrans::SimulacaoVendaParceladoLoja);
    else
      simula(1, 0, &TfmPagviaBaseTrans::SimulacaoVendaParceladoAdm);
    break;
  default:
    break;
  }
}

namespace {

// The sale simulation by CPF with instalments: the plans at 70, the plan menu
// at 71, then the simulation at 8.
constexpr TfmPagviaTrans::TPlanoCompra kPlanoSimulacaoVendaCpf{70, 71, 8};

} // namespace

void TfmPagviaTrans::EstadoSimulacaoVendaCpf(int p_estado) {
  constexpr int c = WM_POS_SIMULACAO_VENDA_CPF;
  // the card of the chosen CPF product (and its token) right before the call
  auto simula = [this](int k, auto chamada) {
    PassoHost(WM_POS_SIMULACAO_VENDA_CPF, k, 0, [&] {
      SetCartaoCpf(g_opmenu);
      return (this->*chamada)(g_cartao, g_tipooper, g_senhacartao, g_valor);
    });
  };
  switch (p_estado) {
  case 1:
    EnviaMsgEstado(WM_POS_DIGITE_CPF, 2, c);
    break;
  case 2:
    if (!PassoProdutoUnico(c, true))
      break;
    if (VerSenhaProdutoCpfSelMenu())
      EnviaMsgEstado(WM_POS_DIGITE_SENHA, 4, c);
    else
      Proximo(c, 5);
    break;
  case 3:
    if (ProdutoCpfEscolhidoValido())
      Proximo(c, 5);
    break;
  case 4:
    Proximo(c, 5);
    break;
  case 5:
    EnviaMsgEstado(WM_POS_DIGITE_VALOR, 6, c);
    break;
  case 6:
    g_tipooper = GetTipoOperProdutoCpfSelMenu();
    if (g_tipooper == QLatin1String("D"))
      simula(1, &TfmPagviaBaseTrans::SimulacaoVendaDebito);
    else
      EnviaMsgEstado(WM_POS_SELECIONA_TIPO_VENDA, 7, c);
    break;
  case 7:
    if (!TipoVendaValido())
      break; // a digit outside the sale-type menu: the menu stays
    if (g_menucompra == QLatin1String("1"))
      simula(0, &TfmPagviaBaseTrans::SimulacaoVendaVista);
    else
      EnviaMsgEstado(WM_POS_DIGITE_PARCELA, 70, c);
    break;
  case 70: // the purchase plans, as the sale by CPF asks them
  case 71:
    PassoPlanoCompra(c, p_estado, kPlanoSimulacaoVendaCpf);
    break;
  case 8:
    if (g_menucompra == QLatin1String("2"))
      simula(1, &TfmPagviaBaseTrans::SimulacaoVendaParceladoLoja);
    else
      simula(1, &TfmPagviaBaseTrans::SimulacaoVendaParceladoAdm);
    break;
  default:
    break;
  }
}
