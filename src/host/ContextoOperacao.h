#pragma once
// Everything one operation of the terminal captures or receives: what the
// operator typed and chose, the frame of its requests, the host's answers and
// lists, and the journal record it refers to. The session holds one and
// replaces it with a fresh one when an operation starts and when it ends, so
// nothing one operation left behind reaches the request or the journal record
// of the next. What outlives an operation (the terminal's identity and link
// settings, the journal) is not here.
//
// The fields keep the names the request table and the step machines use; the
// session's setters and getters are the way in and out from outside.
#include <QString>

#include "host/HostPagviaServ.h"

struct ContextoOperacao {
  // frame of the request under way
  QString g_nsu, g_data_tr, g_hora_tr, g_chave_acesso;
  // card inputs
  QString g_cartao, g_cpf, g_token, g_codprod, g_tipooper, g_valor, g_parcela, g_tipoproc,
      g_trilha2, g_senhacartao, g_senhahex, g_cvccartao, g_nrodoc, g_dadosveiculo;
  // other inputs
  QString g_nrofatura, g_cpfcnpjcartao, g_nrocarne, g_menucompra, g_menuplanocompra,
      g_menurecargacel_oper, g_menurecargacel_prod, g_fone1, g_fone2, g_ddd, g_fone, g_codoper,
      g_codprodrecarga, g_valorrecarga;
  // the product chosen, 1-based menu number
  QString g_opmenu;
  // the operator's answer to the last question, and whether a PIN pad is attached
  QString g_simnao;
  bool g_naopede_simnao = false;
  // the receipt copies and the operation of the receipt being reprinted
  QString g_strcupom_via1, g_strcupom_via2;
  int g_tipo_comando_impcupom = 0;
  // responses
  int g_result = -1;
  QString g_codresp, g_strresp, g_nsu_rede, g_strcupom, g_dados_mens, g_imagemb64,
      g_fatura_valortotal, g_fatura_valoratual, g_valordescjuros, g_tipo_fatura, g_datadisp,
      g_valordisp, g_id_atecipacao;
  // why the last host call's attempts failed (address and cause of each),
  // for the journal record it ends in; empty when the first attempt answered
  QString g_motivoconexao;
  // lists
  ArrayOfListaDadosCartao g_lista_dadoscartao;
  ArrayOfListaDadosCpf g_lista_dadoscpf;
  ArrayOfListaPlanoCompra g_lista_planocompra;
  ArrayOfListaAntecipacao g_lista_antecipacao;
  ArrayOfListaOperRecargacel g_lista_operrecargacel;
  ArrayOfListaDividas g_lista_dividas;
  // the journal record being cancelled or undone
  QString g_tipotrans;
  int g_recno = 0;
  QString g_transp_codloja, g_transp_terminal, g_transp_cartao, g_transp_nsu, g_transp_nsu_rede;
};
