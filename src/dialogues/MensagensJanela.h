#pragma once
// The catalogue of the terminal's window messages: every custom message is
// WM_USER plus an offset, posted (never sent) to the main window. One row per
// message gives its offset, its name and its kind; the constants, the names
// and the kinds below all come from this one table, so a new message is one
// row here and one handler in the main window.
//
// Kinds:
//  - Continuacao: the main window posts it to itself when the operator
//    confirms a prompt (or after WM_POS_PROXIMO_ESTADO); its handler hands the
//    captured values over and calls the operation's step machine again;
//  - Prompt: a step asks the operator for a value (wParam next state, lParam
//    the continuation);
//  - Aviso: a notice shown while the host call it announces is still running;
//    the only kind the main window handles while a step or a host call waits;
//  - Estado: results, errors, endings and the other status messages;
//  - Janela: messages of the window itself (PIN pad key, closing, upgrade).
#include <QString>
#include <QVector>

inline constexpr int WM_USER = 1024;

enum class TTipoMensagem { Continuacao, Prompt, Aviso, Estado, Janela };

// X(name, offset from WM_USER, kind)
#define TERMORA_MENSAGENS(X)                                                                       \
  X(WM_POS_EXECUTA_DOWNLOAD, 100, Janela)                                                          \
  X(WM_POS_FECHA_JANELA, 102, Janela)                                                              \
  X(WM_POS_EXECUTA_ABERTURA, 1000, Estado)                                                         \
  X(WM_POS_EXECUTA_FECHAMENTO, 1001, Estado)                                                       \
  X(WM_POS_REIMPRESSAO, 1002, Continuacao)                                                         \
  X(WM_POS_CONSULTA_SALDO, 1003, Continuacao)                                                      \
  X(WM_POS_CONSULTA_FATURA, 1004, Continuacao)                                                     \
  X(WM_POS_SIMULACAO_SAQUE, 1005, Continuacao)                                                     \
  X(WM_POS_SIMULACAO_VENDA, 1006, Continuacao)                                                     \
  X(WM_POS_CONSULTA_SALDO_CPF, 1007, Continuacao)                                                  \
  X(WM_POS_SIMULACAO_VENDA_CPF, 1008, Continuacao)                                                 \
  X(WM_POS_CONSULTA_DIVIDAS, 1009, Continuacao)                                                    \
  X(WM_POS_DIGITE_CARTAO, 1010, Prompt)                                                            \
  X(WM_POS_DIGITE_CPF_CARTAO, 1011, Prompt)                                                        \
  X(WM_POS_DIGITE_SENHA, 1013, Prompt)                                                             \
  X(WM_POS_DIGITE_CVC, 1014, Prompt)                                                               \
  X(WM_POS_DIGITE_VALOR, 1015, Prompt)                                                             \
  X(WM_POS_DIGITE_VALOR_PAGAMENTO, 1016, Prompt)                                                   \
  X(WM_POS_DIGITE_PARCELA, 1017, Prompt)                                                           \
  X(WM_POS_DIGITE_NRO_DOC, 1018, Prompt)                                                           \
  X(WM_POS_SELECIONA_TIPO_VENDA, 1019, Prompt)                                                     \
  X(WM_POS_DIGITE_NRO_DOCUMENTO, 1020, Prompt)                                                     \
  X(WM_POS_SELECIONA_OPERADORA, 1022, Prompt)                                                      \
  X(WM_POS_SELECIONA_VALOR_RECARGA, 1023, Prompt)                                                  \
  X(WM_POS_DIGITE_FONE, 1024, Prompt)                                                              \
  X(WM_POS_CONFIRMA_FONE, 1025, Prompt)                                                            \
  X(WM_POS_ERRO, 1026, Estado)                                                                     \
  X(WM_POS_ABERTURA_NAO_EFETUADA, 1027, Estado)                                                    \
  X(WM_POS_SELECIONA_PRODUTO, 1028, Prompt)                                                        \
  X(WM_POS_SELECIONA_PRODUTO_CPF, 1029, Prompt)                                                    \
  X(WM_POS_PROXIMO_ESTADO, 1030, Estado)                                                           \
  X(WM_POS_RESULTADO, 1031, Estado)                                                                \
  X(WM_POS_IMPRIME_VIA_CLIENTE, 1032, Estado)                                                      \
  X(WM_POS_REIMPRIME_CUPOM, 1033, Estado)                                                          \
  X(WM_POS_REIMPRIME_VIA_ESTABELECIMENTO, 1034, Estado)                                            \
  X(WM_POS_REIMPRIME_VIA_CLIENTE, 1035, Estado)                                                    \
  X(WM_POS_VENDA, 1036, Continuacao)                                                               \
  X(WM_POS_PAGAMENTO_CONTA, 1037, Continuacao)                                                     \
  X(WM_POS_SAQUE, 1039, Continuacao)                                                               \
  X(WM_POS_ANTECIPACAO_RECEBIVEIS, 1040, Continuacao)                                              \
  X(WM_POS_RECARGA_PRE_PAGO, 1041, Continuacao)                                                    \
  X(WM_POS_RESGATE_FIDELIDADE, 1042, Continuacao)                                                  \
  X(WM_POS_RECARGA_CELULAR, 1043, Continuacao)                                                     \
  X(WM_POS_CANCELAMENTO_VENDA, 1044, Continuacao)                                                  \
  X(WM_POS_CANCELAMENTO_SAQUE, 1045, Continuacao)                                                  \
  X(WM_POS_CANCELAMENTO_PAGAMENTO_CONTA, 1046, Continuacao)                                        \
  X(WM_POS_CANCELAMENTO_RECARGA_PRE_PAGO, 1048, Continuacao)                                       \
  X(WM_POS_CANCELAMENTO_RESGATE_FIDELIDADE, 1049, Continuacao)                                     \
  X(WM_POS_CANCELAMENTO_CREDITO_PESSOAL, 1050, Continuacao)                                        \
  X(WM_POS_VENDA_CPF, 1051, Continuacao)                                                           \
  X(WM_POS_DIGITE_CPF, 1052, Prompt)                                                               \
  X(WM_POS_SELECIONA_PLANO, 1053, Prompt)                                                          \
  X(WM_POS_SAQUE_CPF, 1054, Continuacao)                                                           \
  X(WM_POS_CREDITO_PESSOAL, 1055, Continuacao)                                                     \
  X(WM_POS_CREDITO_PESSOAL_CPF, 1056, Continuacao)                                                 \
  X(WM_POS_SIMULACAO_SAQUE_CPF, 1057, Continuacao)                                                 \
  X(WM_POS_SIMULACAO_CREDITO_PESSOAL, 1058, Continuacao)                                           \
  X(WM_POS_SIMULACAO_CREDITO_PESSOAL_CPF, 1059, Continuacao)                                       \
  X(WM_POS_IMPRIME_CUPOM_SEG_VIA, 1070, Continuacao)                                               \
  X(WM_POS_PERGUNTA_VIA_CLIENTE, 1071, Prompt)                                                     \
  X(WM_POS_CONFIRMA_TRANSACAO, 1072, Prompt)                                                       \
  X(WM_POS_CONFIRMA_PAGAMENTO, 1073, Prompt)                                                       \
  X(WM_POS_CONFIRMA_CANCELAMENTO, 1074, Prompt)                                                    \
  X(WM_POS_CONFIRMA_ANTECIPACAO, 1075, Prompt)                                                     \
  X(WM_POS_PERGUNTA_CUPOM_ESTABELECIMENTO, 1076, Prompt)                                           \
  X(WM_POS_PERGUNTA_CUPOM_CLIENTE, 1077, Prompt)                                                   \
  X(WM_POS_FINALIZANDO, 1078, Estado)                                                              \
  X(WM_POS_FINALIZA_IMPRIME, 1079, Estado)                                                         \
  X(WM_POS_TRANSACAO_ANDAMENTO, 1080, Aviso)                                                       \
  X(WM_POS_TRANSACAO_NAO_LOCALIZADA, 1081, Estado)                                                 \
  X(WM_POS_DADOS_ANTECIPACAO, 1082, Estado)                                                        \
  X(WM_POS_FONE_DIFERENTE, 1083, Estado)                                                           \
  X(WM_POS_CONSULTANDO_CARTAO, 1085, Aviso)                                                        \
  X(WM_POS_CONSULTANDO_CPF, 1086, Aviso)                                                           \
  X(WM_POS_CONSULTANDO_PLANOS, 1087, Aviso)                                                        \
  X(WM_POS_MOSTRA_DIVIDAS, 1089, Aviso)                                                            \
  X(WM_POS_PERGUNTA_CARNE, 1096, Prompt)                                                           \
  X(WM_POS_DIGITE_NRO_CARNE, 1097, Prompt)                                                         \
  X(WM_POS_VENDA_FROTA, 1200, Estado)                                                              \
  X(WM_POS_ERRO_LINHA, 1201, Estado)                                                               \
  X(WM_POS_DIGITE_SENHA_FROTA, 1202, Prompt)                                                       \
  X(WM_POS_CONFIRMA_FROTA, 1203, Prompt)                                                           \
  X(WM_POS_FINALIZANDO_FROTA, 1204, Estado)                                                        \
  X(WM_POS_TECLA_PINPAD, 5000, Janela)

#define TERMORA_MENSAGEM_CONSTANTE(nome, offset, tipo) inline constexpr int nome = WM_USER + offset;
TERMORA_MENSAGENS(TERMORA_MENSAGEM_CONSTANTE)
#undef TERMORA_MENSAGEM_CONSTANTE

struct TDefMensagem {
  int numero;
  const char *nome;
  TTipoMensagem tipo;
};

namespace MensagensJanela {

// Every message of the catalogue, in the order of the table.
const QVector<TDefMensagem> &Catalogo();
// The row of a message; null for a number outside the catalogue.
const TDefMensagem *Procura(int numero);
// The name of a message ("" outside the catalogue).
QString Nome(int numero);
bool EhContinuacao(int numero);
bool EhAviso(int numero);

// The continuations whose operations write to the PIN pad's display (balance
// by card, sales, withdrawals, top-ups, loyalty, personal credit).
bool EhOperacaoPinpad(int continuacao);

} // namespace MensagensJanela
