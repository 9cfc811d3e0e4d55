#pragma once
// What the operator types and chooses during one operation, as the main
// window captures it: the prompts fill these fields (the keypad's capture
// table names them) and EnviaDadosTrans hands them to the session before
// every step. The window replaces them with fresh ones when an operation
// starts and when it goes back to the menus, so a value typed for one
// operation never reaches the next.
#include <QString>

struct TCapturaOperacao {
  QString g_cartao, g_trilha2, g_cpf, g_senha_cartao, g_cvc_cartao, g_valor_compra, g_parcela,
      g_menucompra, g_selmenu_comando, g_simnao, g_nrofatura, g_nrocarne, g_nrodoc,
      g_menurecargacel_oper, g_menurecargacel_prod, g_fone1, g_fone2, g_menuplanocompra;
  // what the data blocks read back from the session to show
  QString g_fatura_valortotal, g_fatura_valoratual, g_cartaocpf, g_tipo_fatura, g_valordescjuros;
  // the fleet sale dialog's vehicle, odometer and vehicle-data text
  QString g_placa, g_hodometro, g_dadosveiculo;
  // lines of the top-up menu shown
  int g_qtd_menurecel = 0;
};
