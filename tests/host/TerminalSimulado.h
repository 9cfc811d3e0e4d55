#pragma once
// A terminal folder wired to the simulated host, listening on a free loopback
// port of this process: the configuration names the host, the store, the
// terminal and its (enciphered) password, and the scenario is a small one of
// the tests' own, so every value a test looks for is in sight here.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>

#include "PastaTemp.h"
#include "THostSimulado.h"
#include "data/Configuracao.h"
#include "host/TfmPagviaBaseTrans.h"

namespace terminal_teste {

inline constexpr const char *kLoja = "000100";
inline constexpr const char *kTerminal = "00000123";
inline constexpr const char *kSenhaTerminal = "1234";
inline constexpr const char *kCartao = "6035740000000011"; // PIN 1234, credit "01" and debit "02"
inline constexpr const char *kOutroCartao = "6035740000000029";
inline constexpr const char *kPin = "1234";

// Amounts whose cents choose the host's outcome.
inline constexpr const char *kValorAprovado = "1000";
inline constexpr const char *kValorRecusado = "1051";    // refused by the host
inline constexpr const char *kValorSemResposta = "1095"; // the host books it, the connection drops
inline constexpr const char *kValorLento = "1092";       // the host books it, answers after 1.5 s

inline QJsonObject Cenario() {
  return QJsonDocument::fromJson(R"({
    "nome_estabelecimento": "LOJA DE TESTE",
    "estabelecimentos": [{"codestab": "000100", "terminal": "00000123", "senha": "1234"}],
    "desfechos_centavos": {"51": "recusa", "92": "lenta", "95": "queda"},
    "atraso_lento_ms": 1500,
    "cartoes": [
      {"numero": "6035740000000011", "senha": "1234", "cvc": "123", "saldo": 900000,
       "produtos": [
         {"cod_rede": "01", "nome_produto": "CREDITO", "tipo_oper": "C", "ver_senha": "1", "ver_cvc": "0"},
         {"cod_rede": "02", "nome_produto": "DEBITO", "tipo_oper": "D", "ver_senha": "1", "ver_cvc": "0"}]},
      {"numero": "6035740000000029", "senha": "", "cvc": "", "saldo": 900000,
       "produtos": [
         {"cod_rede": "03", "nome_produto": "CONVENIO", "tipo_oper": "C", "ver_senha": "0", "ver_cvc": "0"}]}
    ],
    "operadoras": [
      {"codigo": "01", "operadora": "OPERADORA AZUL", "produtos": [{"codigo": "1015", "produto": "R$ 15", "valor": "1500"}]},
      {"codigo": "02", "operadora": "OPERADORA VERDE", "produtos": [
        {"codigo": "2010", "produto": "R$ 10", "valor": "1000"}, {"codigo": "2030", "produto": "R$ 30", "valor": "3000"}]}
    ],
    "faturas": [{"numero": "778899", "cpf": "12345678909", "cartao": "6035740000000011", "vencimento": "10/04/2024",
                 "valortotal": "15000", "valoratual": "15000", "valordescjuros": "0", "tipo_fatura": "1"}],
    "versao": {"http_arquivo": "", "setup": "setup-vesk.exe", "versao_host": "2.0.1", "chave_trabalho": "K7TRAB99",
               "ip1": "10.0.0.5", "ip2": "10.0.0.6", "porta": "8443"}
  })")
      .object();
}

// The tests' scenario with two CPFs (the first with the three products of
// both cards and one debt, the second with the one-product card) and three
// purchase plans.
inline QJsonObject CenarioCpf() {
  QJsonObject c = Cenario();
  c["cpfs"] = QJsonDocument::fromJson(R"([
      {"cpf": "12345678909", "cartoes": [{"numero": "6035740000000011", "token": "TK11"},
                                         {"numero": "6035740000000029", "token": "TK29"}],
       "dividas": [{"cartao": "6035740000000011", "id_produto": "01", "nome": "MARIA",
                    "id_transacao": "900001", "id_fatura": "20240001", "tipo": "FATURA",
                    "datalan": "10/02/2024", "dataven": "10/03/2024", "valor": "35090",
                    "juros": "0", "multa": "0", "desconto": "0", "total": "35090"}]},
      {"cpf": "98765432100", "cartoes": [{"numero": "6035740000000029", "token": "TK29"}],
       "dividas": []}])")
                  .array();
  c["planos"] = QJsonDocument::fromJson(R"([{"id_plano_compra": "101", "descricao": "3X"},
      {"id_plano_compra": "102", "descricao": "6X"}, {"id_plano_compra": "103", "descricao": "10X"}])")
                    .array();
  return c;
}

// Writes the configuration of a terminal folder: the test host on porta,
// store, terminal and password, with campos replacing or adding fields.
inline bool SalvaConfiguracao(const QString &pasta, quint16 porta,
                              const QHash<QString, QString> &campos,
                              const QString &senha = kSenhaTerminal) {
  TDataSet cfg;
  Configuracao::PreparaDataSet(cfg);
  cfg.Append();
  QHash<QString, QString> valores = {{"NOME_WEBSERV", Configuracao::kNomeWebServPadrao},
                                     {"IP", "127.0.0.1"},
                                     {"PORTA", QString::number(porta)},
                                     {"TIMEOUT", "5"},
                                     {"CODIGO_LOJA", kLoja},
                                     {"TERMINAL", kTerminal},
                                     {"DESATIVA_DOWNLOAD", "1"}};
  for (auto it = campos.cbegin(); it != campos.cend(); ++it)
    valores.insert(it.key(), it.value());
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    cfg.FieldByName(it.key()).SetAsString(it.value());
  cfg.Post();
  Configuracao::CriptoSenhaOp(pasta, senha, cfg);
  return Configuracao::Salva(pasta, cfg);
}

} // namespace terminal_teste

class TerminalSimulado : public ::testing::Test {
protected:
  void SetUp() override {
    QString erro;
    ASSERT_TRUE(host.CarregaCenario(terminal_teste::Cenario(), &erro)) << erro.toStdString();
    porta = host.Inicia();
    ASSERT_NE(porta, 0);
    Configura({});
  }

  // Writes the configuration: the test host, store, terminal and password,
  // with campos replacing or adding fields.
  void Configura(const QHash<QString, QString> &campos,
                 const QString &senha = terminal_teste::kSenhaTerminal) {
    ASSERT_TRUE(terminal_teste::SalvaConfiguracao(pasta.Caminho(), porta, campos, senha));
  }

  std::unique_ptr<TfmPagviaBaseTrans> Sessao() {
    return std::make_unique<TfmPagviaBaseTrans>(pasta.Caminho());
  }

  // The requests the host received, by operation name (all when empty).
  QVector<TRequisicaoHost> Recebidas(const QString &operacao = QString()) const {
    QVector<TRequisicaoHost> r;
    for (const TRequisicaoHost &q : host.Requisicoes())
      if (operacao.isEmpty() || q.operacao == operacao)
        r << q;
    return r;
  }
  QStringList OperacoesRecebidas() const {
    QStringList r;
    for (const TRequisicaoHost &q : host.Requisicoes())
      r << q.operacao;
    return r;
  }
  static QString Param(const TRequisicaoHost &r, const QString &nome) {
    for (const auto &p : r.parametros)
      if (p.first == nome)
        return p.second;
    return QStringLiteral("<ausente>");
  }

  // The journal as its file holds it.
  TDataSet LeDiario() const {
    TDataSet ds(TfmPagviaBaseTrans::CamposListaTrans());
    DataSetTexto::LerTexto(pasta.Caminho(), TfmPagviaBaseTrans::kArquivoListaTrans, ds);
    return ds;
  }
  static QString Campo(TDataSet &ds, int recno, const QString &campo) {
    ds.SetRecNo(recno);
    return ds.FieldByName(campo).AsString();
  }
  int NsuConfigurado() const {
    TDataSet cfg;
    Configuracao::Carrega(pasta.Caminho(), cfg);
    return cfg.FieldByName("NSU").AsInteger();
  }

  PastaTemp pasta;
  THostSimulado host;
  quint16 porta = 0;
};
