// Answers a hostile host (or anyone on a plain-HTTP path) could send: none may
// stop the terminal. Each ends in -1 with the link's text, read within bounds,
// and the same bounds hold in the simulated host's request reader.
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "AjudaHost.h"
#include "RespostasHostis.h"
#include "host/SoapPagvia.h"
#include "host/TTransporteHttp.h"

using namespace RespostasHostis;

namespace {

const TOperacaoHost &Op(const char *nome) {
  return *HostPagviaServ::BuscaOperacao(QString::fromLatin1(nome));
}

QByteArray Http(const QByteArray &corpo) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
         "Content-Length: " +
         QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
}

// A host on loopback that sends the same bytes to every connection as soon as
// it opens, and leaves the connection open.
struct THostHostil {
  QTcpServer servidor;
  QByteArray resposta;
  QList<QTcpSocket *> conexoes;

  explicit THostHostil(QByteArray bytes) : resposta(std::move(bytes)) {
    EXPECT_TRUE(servidor.listen(QHostAddress::LocalHost));
    QObject::connect(&servidor, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *s = servidor.nextPendingConnection()) {
        conexoes << s;
        s->write(resposta);
      }
    });
  }
  ~THostHostil() { qDeleteAll(conexoes); }

  // A link to this host alone, with a time-out no test should reach.
  void Liga(TLigacaoHost &ligacao) {
    ligacao.DefineFonteConfiguracao([this] {
      return TConfigLigacao{QStringLiteral("127.0.0.1"), QString(),
                            QString::number(servidor.serverPort()),
                            QStringLiteral("IHostPagviaServ"), QStringLiteral("120")};
    });
  }
};

} // namespace

TEST(RespostasHostis, OLeitorRecusaOQueConstruiriaDemais) {
  const struct {
    const char *caso;
    QByteArray xml;
  } casos[] = {
      {"referências compartilhadas: um milhão de produtos", MilhaoDeProdutos()},
      {"referências compartilhadas com textos longos", TextosLongos()},
      {"lista compartilhada repetida num objeto", ListaRepetida()},
      // 64,000 products from 3 KB: within the absolute bounds, far past 16
      // times what the message holds
      {"referências compartilhadas 40 vezes em cada nível", ReferenciasCompartilhadas(40)},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_LT(c.xml.size(), 10 * 1024);
    int resultado = 99;
    TParametrosHost p;
    p.Define("p_codresp", "antes");
    QString erro;
    EXPECT_FALSE(SoapPagvia::LeResposta(c.xml, Op("ConsultaCartao"), resultado, p, &erro));
    EXPECT_EQ(erro, "mensagem com objetos ou texto demais");
    EXPECT_EQ(resultado, 99);
    EXPECT_EQ(p.Valor("p_codresp"), "antes");
    EXPECT_TRUE(p.p_lista_dadoscartao.isEmpty());
  }
}

TEST(RespostasHostis, ObjetosCompartilhadosDentroDoLimiteSeLeemComoCopias) {
  // 16 cards x 16 groups x 16 products from one of each: 4,096 products from
  // a message of some 70 elements is still sharing.
  int r = -9;
  TParametrosHost q;
  QString e;
  ASSERT_TRUE(SoapPagvia::LeResposta(ReferenciasCompartilhadas(16), Op("ConsultaCartao"), r, q, &e))
      << e.toStdString();
  ASSERT_EQ(q.p_lista_dadoscartao.size(), 16);
  EXPECT_EQ(q.p_lista_dadoscartao.last().ListaGrpProdutoFrota.last().ListaProdutoFrota.size(), 16);

  // 4 cards x 4 groups x 4 products, every level shared, and the card naming
  // its group list three times (the last naming counts, as for a text).
  int resultado = -9;
  TParametrosHost p;
  QString erro;
  ASSERT_TRUE(SoapPagvia::LeResposta(ReferenciasCompartilhadas(4, 3, 3), Op("ConsultaCartao"),
                                     resultado, p, &erro))
      << erro.toStdString();
  EXPECT_EQ(resultado, 0);
  ASSERT_EQ(p.p_lista_dadoscartao.size(), 4);
  for (const TRemListaDadosCartao &c : p.p_lista_dadoscartao) {
    EXPECT_EQ(c.cod_rede, "XXX");
    ASSERT_EQ(c.ListaGrpProdutoFrota.size(), 4);
    for (const TRemListaGrpProdutoFrota &g : c.ListaGrpProdutoFrota) {
      EXPECT_EQ(g.desc_combserv, "XXX");
      ASSERT_EQ(g.ListaProdutoFrota.size(), 4);
      EXPECT_EQ(g.ListaProdutoFrota.last().cod_produto, "01");
      EXPECT_EQ(g.ListaProdutoFrota.last().desc_produto, "XXX");
    }
  }
}

TEST(RespostasHostis, OLeitorRecusaOQueOLeitorXmlLeriaEmTempoQuadratico) {
  const QByteArray inicio = "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
                            "<env:Body><ns1:EchoTestResponse xmlns:ns1=\"u\"><return>0</return>";
  const QByteArray fim = "</ns1:EchoTestResponse></env:Body></env:Envelope>";
  QByteArray atributos = "<x";
  for (int i = 0; i < 65; ++i)
    atributos += " a" + QByteArray::number(i) + "='1>'";
  atributos += "/>";
  QByteArray sessentaEQuatro = atributos;
  sessentaEQuatro.replace(" a64='1>'", "");
  QByteArray declaracoes;
  for (int i = 0; i < 20; ++i) {
    declaracoes += "<d";
    for (int j = 0; j < 13; ++j)
      declaracoes += " xmlns:p" + QByteArray::number(j) + "=\"u\"";
    declaracoes += ">";
  }
  const struct {
    const char *caso;
    QByteArray meio;
    const char *erro;
  } casos[] = {
      {"65 atributos num elemento", atributos, "elemento com atributos demais"},
      {"260 declarações em escopo", declaracoes, "declarações de espaço de nomes demais"},
      {"65 níveis", Repete("<a>", 65), "mensagem aninhada demais"},
      {"declaração de documento", "<!DOCTYPE x [<!ENTITY e 'x'>]>",
       "declaração de documento ou entidade na mensagem"},
      // within the bounds: read (and rejected only for what it is)
      {"64 atributos, comentários e CDATA com '<'",
       "<!-- <a b='c'> --><![CDATA[<<<]]>" + sessentaEQuatro, nullptr},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    int resultado = 0;
    TParametrosHost p;
    QString erro;
    const bool lido =
        SoapPagvia::LeResposta(inicio + c.meio + fim, Op("EchoTest"), resultado, p, &erro);
    if (c.erro) {
      EXPECT_FALSE(lido);
      EXPECT_EQ(erro, QString::fromUtf8(c.erro));
    } else {
      EXPECT_TRUE(lido) << erro.toStdString();
    }
  }
}

TEST(RespostasHostis, ALigacaoDaMenosUmSemEsperarOTempoDaChamada) {
  const struct {
    const char *caso;
    QByteArray bytes;
    const char *erro;
  } casos[] = {
      {"um milhão de produtos", Http(MilhaoDeProdutos()), "mensagem com objetos ou texto demais"},
      {"textos longos", Http(TextosLongos()), "mensagem com objetos ou texto demais"},
      {"lista repetida", Http(ListaRepetida()), "mensagem com objetos ou texto demais"},
      {"tamanho de pedaço que transborda", PedacoTransbordante(),
       "resposta HTTP ilegível ou grande demais"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    THostHostil host(c.bytes);
    TLigacaoHost ligacao{QString()};
    host.Liga(ligacao);
    TParametrosHost p = AjudaHost::Quadro("000001");
    p.Define("p_cartao", "6035740000000011");
    EXPECT_EQ(ligacao.ChamaHost("ConsultaCartao", p), -1);
    EXPECT_EQ(p.Valor("p_codresp"), "-1");
    EXPECT_EQ(p.Valor("p_strresp"), HostPagviaServ::kTextoErroConexao);
    EXPECT_TRUE(p.p_lista_dadoscartao.isEmpty());
    // the answer was refused on reading, not waited out
    EXPECT_EQ(ligacao.g_errostentativas, QStringList{QString::fromUtf8(c.erro)});
  }
}

TEST(RespostasHostis, OHostSimuladoLeRequisicoesNosMesmosLimites) {
  THostSimulado host;
  host.CarregaCenario(AjudaHost::CenarioDemo());
  const quint16 porta = host.Inicia();
  ASSERT_NE(porta, 0);
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/soap/IHostPagviaServ").arg(porta));

  // The hostile list inside a request: refused as a fault, and the host serves on.
  QByteArray pedido = MilhaoDeProdutos();
  pedido.replace("ConsultaCartaoResponse", "ConsultaCartao");
  TTransporteHttp::TResposta r;
  QString erro;
  ASSERT_TRUE(TTransporteHttp::Posta(url, SoapPagvia::kTipoConteudo, pedido, 60000,
                                     HostPagviaServ::kTamanhoMaximoResposta, {}, r, &erro))
      << erro.toStdString();
  EXPECT_EQ(r.status, 400);
  EXPECT_TRUE(r.corpo.contains("mensagem com objetos ou texto demais"));

  TLigacaoHost ligacao{QString()};
  ligacao.DefineFonteConfiguracao([porta] {
    return TConfigLigacao{QStringLiteral("127.0.0.1"), QString(), QString::number(porta),
                          QStringLiteral("IHostPagviaServ"), QStringLiteral("60")};
  });
  TParametrosHost p = AjudaHost::Quadro("000002");
  EXPECT_EQ(ligacao.ChamaHost("Abertura", p), 0);
}
