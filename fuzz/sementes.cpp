// Writes the seed corpora of the fuzz targets from real answers and files:
// the answer of every operation with every parameter and list filled, in each
// form; those answers as HTTP answers of each transfer form; the hostile
// answers the host tests use; dataset files; field-form inputs. Run by
// scripts/fuzz --sementes; the results are kept in fuzz/corpus/.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "RespostasHostis.h"
#include "TabelaDataSet.h"
#include "data/Configuracao.h"
#include "data/Regional.h"
#include "data/TDataSet.h"
#include "host/HostPagviaServ.h"
#include "host/SoapPagvia.h"

namespace {

QString g_raiz;

void Grava(const QString &alvo, const QByteArray &dados) {
  const QString pasta = g_raiz + QLatin1Char('/') + alvo;
  QDir().mkpath(pasta);
  const QString nome = QString::fromLatin1(
      QCryptographicHash::hash(dados, QCryptographicHash::Sha1).toHex().left(16));
  QFile f(pasta + QLatin1Char('/') + nome);
  if (f.open(QIODevice::WriteOnly))
    f.write(dados);
}

TParametrosHost Preenchidos(const TOperacaoHost &op) {
  TParametrosHost p;
  int n = 0;
  for (const TParamHost &par : op.parametros)
    if (par.lista == TTipoLista::Nenhuma)
      p.Define(par.nome, QStringLiteral("%1 ação\r\nnº %2").arg(par.nome).arg(++n));
  TRemListaProdutoFrota prod{QStringLiteral("01"), QStringLiteral("GASOLINA COMUM")};
  TRemListaGrpProdutoFrota grp{
      QStringLiteral("1"), QStringLiteral("COMBUSTÍVEIS"), QStringLiteral("2"), {prod, prod}};
  TRemListaDadosCartao cartao;
  cartao.cod_rede = QStringLiteral("0001");
  cartao.nome_produto = QStringLiteral("FROTA");
  cartao.tipo_oper = QStringLiteral("C");
  cartao.ver_senha = QStringLiteral("1");
  cartao.frota_cartao = 1;
  cartao.frota_qtdgrp = 1;
  cartao.ListaGrpProdutoFrota = {grp};
  p.p_lista_dadoscartao = {cartao, cartao};
  p.p_lista_dadoscpf = {{"0001", "DÉBITO", "D", "1", "0", "6035740000000011", "TK1"}};
  p.p_lista_planocompra = {{"7", "3X SEM JUROS"}, {"8", "6X"}};
  TRemListaDividas d;
  d.cartao = QStringLiteral("6035740000000011");
  d.valor = QStringLiteral("10,50");
  p.p_lista_dividas = {d};
  TRemListaOperRecargacel oper;
  oper.nitem = 1;
  oper.codigo = QStringLiteral("21");
  oper.operadora = QStringLiteral("OPERADORA");
  oper.ListaProdOperCelular = {{"1", "R$ 10", "1000"}, {"2", "R$ 20", "2000"}};
  p.p_lista_operrecargacel = {oper};
  return p;
}

QByteArray Http(const QByteArray &corpo, int forma) {
  const QByteArray cab = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n";
  switch (forma) {
  case 0:
    return cab + "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
  case 1: {
    QByteArray r = "HTTP/1.1 100 Continue\r\n\r\n" + cab + "Transfer-Encoding: chunked\r\n\r\n";
    for (qsizetype i = 0; i < corpo.size(); i += 300) {
      const QByteArray pedaco = corpo.mid(i, 300);
      r += QByteArray::number(pedaco.size(), 16) + ";ext=1\r\n" + pedaco + "\r\n";
    }
    return r + "0\r\nX-Fim: 1\r\n\r\n";
  }
  default:
    return cab + "Connection: close\r\n\r\n" + corpo;
  }
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  Regional::Fixa(QLocale(QLocale::Portuguese, QLocale::Brazil));
  g_raiz = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("fuzz/corpus");

  const QVector<TOperacaoHost> &ops = HostPagviaServ::Operacoes();
  for (int i = 0; i < ops.size(); ++i) {
    const TParametrosHost p = Preenchidos(ops[i]);
    bool temLista = false;
    for (const TParamHost &par : ops[i].parametros)
      temLista = temLista || par.lista != TTipoLista::Nenhuma;
    // Every operation in the multi-reference form; those with lists in all four.
    for (int forma = 0; forma < (temLista ? 4 : 1); ++forma) {
      const QByteArray xml = SoapPagvia::MontaResposta(
          ops[i], i % 3 == 0 ? 0 : 5, p, static_cast<SoapPagvia::TFormaResposta>(forma));
      Grava(QStringLiteral("soap_resposta"), QByteArray(1, char(i)) + char(forma) + xml);
      if (i == 3) // ConsultaCartao, as HTTP in each transfer form
        for (int t = 0; t < 3; ++t)
          Grava(QStringLiteral("http_resposta"), QByteArray(1, char(t * 40 + 1)) + Http(xml, t));
    }
  }
  // The hostile answers of the fault reports: a regression in the reading
  // bounds makes these seeds run out of time or memory at once.
  for (const QByteArray &xml :
       {RespostasHostis::MilhaoDeProdutos(), RespostasHostis::TextosLongos(),
        RespostasHostis::ListaRepetida()}) {
    Grava(QStringLiteral("soap_resposta"), QByteArray("\x03\x00", 2) + xml);
    Grava(QStringLiteral("http_resposta"), QByteArray(1, '\0') + Http(xml, 0));
  }
  Grava(QStringLiteral("http_resposta"),
        QByteArray(1, '\0') + RespostasHostis::PedacoTransbordante());
  Grava(QStringLiteral("soap_resposta"),
        QByteArray("\x03\x00", 2) + SoapPagvia::MontaFalha(QStringLiteral("env:Receiver"),
                                                           QStringLiteral("Falha interna")));

  // Dataset files: the configuration as the terminal writes it, and a table
  // with every kind of field.
  TDataSet cfg;
  Configuracao::PreparaDataSet(cfg);
  cfg.Append();
  cfg.FieldByName(QStringLiteral("IP")).SetAsString(QStringLiteral("127.0.0.1"));
  cfg.FieldByName(QStringLiteral("NSU")).SetAsString(QStringLiteral("42"));
  Grava(QStringLiteral("datasettexto"), DataSetTexto::GravarBytes(cfg));
  TDataSet t = TabelaDataSetFuzz();
  t.Open();
  for (int r = 0; r < 3; ++r) {
    t.Append();
    t.Fields(0).SetAsString(QStringLiteral("%1").arg(r + 1, 6, 10, QLatin1Char('0')));
    t.Fields(1).SetAsString(QStringLiteral("VENDA DÉBITO"));
    t.Fields(2).SetAsInteger(r * 7 - 3);
    t.Fields(3).SetAsFloat(4.599 * r);
    t.Fields(4).SetAsString(QStringLiteral("1.234,56"));
    t.Fields(5).SetAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    t.Fields(6).SetAsString(QStringLiteral("CUPOM\r\nLINHA 2"));
  }
  Grava(QStringLiteral("datasettexto"), DataSetTexto::GravarBytes(t));

  // Field forms: key length, key, text.
  Grava(QStringLiteral("criptodes"), QByteArray("\x08") + "12345678" + "6035740000000011");
  Grava(QStringLiteral("criptodes"), QByteArray("\x08") + "ABCDEFGH" + "1234");
  Grava(QStringLiteral("criptodes"), QByteArray("\x00") + "0004ABCD");
  Grava(QStringLiteral("criptodes"), QByteArray("\x05") + "chave" + "0123456789ABCDEF0123");
  return 0;
}
