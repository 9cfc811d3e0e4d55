// The main window's side of the fleet sale: WM_POS_VENDA_FROTA opens the
// fleet sale dialog for the card just queried, takes back the vehicle, the
// total and the vehicle-data text, and goes on with the sale's fleet states:
// 21 when the dialog was confirmed, 20 (the sale ends) when it was not.
#include "TfmTermoraVesk.h"
#include "dialogues/TMensagemJanela.h"
#include "fleet/TfmPagviaVendaFrota.h"

void TfmTermoraVesk::TrataVendaFrota(const TMensagemJanela &m) {
  g_nextestado = 20;
  g_titulo_menu = QStringLiteral("VENDA FROTA");
  MostraTitulo(g_titulo_menu);
  const ArrayOfListaDadosCartao &produtos = ptPagviaTrans->Operacao().g_lista_dadoscartao;
  if (!produtos.isEmpty()) {
    const TResultadoVendaFrota r = ExecutaVendaFrota(this, Pasta(), g_cartao, produtos[0]);
    if (r.confirmada) {
      g_placa = r.placa;
      g_hodometro = r.hodometro;
      g_dadosveiculo = r.dadosVeiculo;
      g_valor_compra = r.valorTotal;
      g_nextestado = static_cast<int>(m.WParam());
    }
  }
  // the values reach the session with the next hand-over
  ExecutaPasso(&TfmPagviaTrans::OpFinanceiraVenda, g_nextestado);
}
