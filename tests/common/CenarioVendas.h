#pragma once
// The tests' scenario for sales, withdrawals and personal credit: the small
// terminal scenario (tests/host/TerminalSimulado.h) plus a fleet card, a card
// whose product is neither credit nor debit, a credit card with a CVC, two
// CPFs and three purchase plans, and the amount that never gets an answer.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "host/TerminalSimulado.h"

namespace cenario_vendas {

inline constexpr const char *kCartaoFrota = "6035740000000037"; // PIN 4321, type not given
inline constexpr const char *kPinFrota = "4321";
inline constexpr const char *kCartaoFrotaDebito = "6035740000000078";  // type "D", no PIN
inline constexpr const char *kCartaoTipoInvalido = "6035740000000086"; // one product, type "P"
inline constexpr const char *kCartaoCvc = "6035740000000094"; // one credit product, CVC 456
inline constexpr const char *kCvc = "456";
// CPF with the two products of kCartao and the one of kOutroCartao
inline constexpr const char *kCpf = "12345678909";
inline constexpr const char *kTokenCartao = "TK0000000000000011";
inline constexpr const char *kTokenOutroCartao = "TK0000000000000029";
// CPF with only the credit product of kOutroCartao
inline constexpr const char *kCpfUmProduto = "11122233396";
// The host reads the request and never answers.
inline constexpr const char *kValorSemResposta = "1091";

inline QJsonObject Cenario() {
  QJsonObject c = terminal_teste::Cenario();
  const QJsonObject extra = QJsonDocument::fromJson(R"({
    "cartoes": [
      {"numero": "6035740000000037", "senha": "4321", "cvc": "", "saldo": 900000,
       "produtos": [{"cod_rede": "10", "nome_produto": "FROTA", "tipo_oper": "", "ver_senha": "1",
                     "ver_cvc": "0",
                     "frota": {"versaotab": "7", "qtdselprod": 3, "grupos": [
                       {"grp_combserv": "1", "desc_combserv": "COMBUSTIVEIS", "produtos": [
                         {"cod_produto": "01", "desc_produto": "GASOLINA COMUM"},
                         {"cod_produto": "02", "desc_produto": "ETANOL"}]},
                       {"grp_combserv": "2", "desc_combserv": "SERVICOS", "produtos": [
                         {"cod_produto": "10", "desc_produto": "LAVAGEM"}]}]}}]},
      {"numero": "6035740000000078", "senha": "", "cvc": "", "saldo": 900000,
       "produtos": [{"cod_rede": "11", "nome_produto": "FROTA DEBITO", "tipo_oper": "D",
                     "ver_senha": "0", "ver_cvc": "0",
                     "frota": {"versaotab": "7", "qtdselprod": 1, "grupos": [
                       {"grp_combserv": "1", "desc_combserv": "COMBUSTIVEIS", "produtos": [
                         {"cod_produto": "01", "desc_produto": "GASOLINA COMUM"}]}]}}]},
      {"numero": "6035740000000086", "senha": "", "cvc": "", "saldo": 900000,
       "produtos": [{"cod_rede": "07", "nome_produto": "PRE PAGO", "tipo_oper": "P",
                     "ver_senha": "0", "ver_cvc": "0"}]},
      {"numero": "6035740000000094", "senha": "", "cvc": "456", "saldo": 900000,
       "produtos": [{"cod_rede": "05", "nome_produto": "CREDITO LOJA", "tipo_oper": "C",
                     "ver_senha": "0", "ver_cvc": "1"}]}
    ],
    "cpfs": [
      {"cpf": "12345678909", "cartoes": [
        {"numero": "6035740000000011", "token": "TK0000000000000011"},
        {"numero": "6035740000000029", "token": "TK0000000000000029"}], "dividas": []},
      {"cpf": "11122233396", "cartoes": [
        {"numero": "6035740000000029", "token": "TK0000000000000029"}], "dividas": []}
    ],
    "planos": [
      {"id_plano_compra": "101", "descricao": "3X SEM JUROS"},
      {"id_plano_compra": "102", "descricao": "6X COM JUROS"},
      {"id_plano_compra": "103", "descricao": "10X COM JUROS"}
    ]
  })")
                                .object();
  QJsonArray cartoes = c.value(QLatin1String("cartoes")).toArray();
  for (const QJsonValue &v : extra.value(QLatin1String("cartoes")).toArray())
    cartoes.append(v);
  c.insert(QLatin1String("cartoes"), cartoes);
  c.insert(QLatin1String("cpfs"), extra.value(QLatin1String("cpfs")));
  c.insert(QLatin1String("planos"), extra.value(QLatin1String("planos")));
  QJsonObject desfechos = c.value(QLatin1String("desfechos_centavos")).toObject();
  desfechos.insert(QLatin1String("91"), QLatin1String("sem_resposta"));
  c.insert(QLatin1String("desfechos_centavos"), desfechos);
  return c;
}

} // namespace cenario_vendas
