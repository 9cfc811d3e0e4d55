#pragma once
// The real main window with the sales software's interfaces on: a terminal
// folder with "PAGVIAINTEGRACAO.INI" (a free loopback port, a known token),
// the simulated host with the sales scenario, and an HTTP client that waits
// for its answer by running the event loop (the window answers in the same
// thread, as it does for the sales software).
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>

#include "CenarioVendas.h"
#include "JanelaHost.h"
#include "integracao/TIntegracaoPdv.h"

class JanelaPdv : public JanelaHost {
protected:
  inline static const QByteArray kToken = "0123456789abcdef0123456789abcdef";
  quint16 portaPdv = 0;
  QNetworkAccessManager rede;

  struct RespostaHttp {
    int status = 0;
    QJsonObject json;
  };

  void SetUp() override {
    JanelaHost::SetUp();
    QString erro;
    ASSERT_TRUE(host.CarregaCenario(cenario_vendas::Cenario(), &erro)) << erro.toStdString();
  }

  static quint16 PortaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
  }

  // The settings file; extra lines go into the group.
  void ConfiguraPdv(const QByteArray &extra = {}) {
    portaPdv = PortaLivre();
    pasta.Escreve(TConfigIntegracao::kNomeArquivo,
                  "[Integracao]\r\nPORTA_HTTP=" + QByteArray::number(portaPdv) + "\r\nTOKEN=" +
                      kToken + "\r\n" + extra);
  }

  // The window with the interface on and the terminal opened.
  void AbreAberto() {
    Abre();
    ASSERT_TRUE(janela->IntegracaoPdv());
    ASSERT_EQ(janela->ptPagviaTrans->AberturaTerminal(), 0);
    host.LimpaRequisicoes();
  }

  RespostaHttp Http(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo = {},
                    const QByteArray &token = kToken) {
    QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(portaPdv).arg(caminho)));
    if (!token.isNull())
      req.setRawHeader("Authorization", "Bearer " + token);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *r = rede.sendCustomRequest(req, metodo, corpo);
    RespostaHttp resposta;
    if (!QTest::qWaitFor([&] { return r->isFinished(); }, 70000)) {
      ADD_FAILURE() << "no answer to " << caminho.toStdString();
      r->abort();
    }
    resposta.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    resposta.json = QJsonDocument::fromJson(r->readAll()).object();
    r->deleteLater();
    return resposta;
  }
  RespostaHttp Post(const QString &caminho, const QByteArray &corpo = "{}") {
    return Http("POST", caminho, corpo);
  }
  // The operation once it settles (waiting on the interface itself).
  QJsonObject Resultado(const QString &referencia) {
    return Http("GET", "/v1/vendas/" + referencia + "?aguardar=60").json;
  }
  QString Estado(const QString &referencia) {
    const TOperacaoPdv *op = janela->IntegracaoPdv()->Operacao(referencia);
    return op ? TOperacaoPdv::NomeEstado(op->estado) : QString();
  }
  QString Confirmacao(const QString &referencia) {
    const TOperacaoPdv *op = janela->IntegracaoPdv()->Operacao(referencia);
    return op ? TOperacaoPdv::NomeConfirmacao(op->confirmacao) : QString();
  }
  QStringList Operacoes() const {
    QStringList r;
    for (const TRequisicaoHost &q : host.Requisicoes())
      if (!q.operacao.startsWith(QLatin1String("Consulta")))
        r << q.operacao;
    return r;
  }
  // A debit sale the software started and the operator ran, approved and
  // waiting for the software's confirmation.
  void VendaPendente(const QString &referencia) {
    ASSERT_EQ(Post("/v1/vendas", QStringLiteral(R"({"referencia": "%1", "valor": 1000})")
                                     .arg(referencia)
                                     .toUtf8())
                  .status,
              201);
    DigitaVendaDebito();
    ASSERT_EQ(Resultado(referencia)["confirmacao"].toString(), "pendente");
  }
  // The debit sale by the card with two products, typed as the operator does
  // once the software started it: card, product, PIN, confirmation.
  void DigitaVendaDebito() {
    ASSERT_TRUE(EsperaPrompt(1)) << Painel().join("\n").toStdString();
    Digita(QString::fromLatin1(terminal_teste::kCartao) + "\r");
    ASSERT_TRUE(EsperaPrompt(2)) << Painel().join("\n").toStdString();
    Digita("2");
    ASSERT_TRUE(EsperaPrompt(3)) << Painel().join("\n").toStdString();
    Digita(QString::fromLatin1(terminal_teste::kPin) + "\r");
    ASSERT_TRUE(EsperaPrompt(9)) << Painel().join("\n").toStdString();
    Digita("1");
  }
};
