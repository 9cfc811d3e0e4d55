// The terminal killed (SIGKILL) at any moment of a stream of sales,
// withdrawals, undos and queries run through its own link by termora-diag
// against the simulated host (this process), at random points and while the
// host is slow to answer. After every round the terminal starts again, as it
// would, and the money rules are checked:
//  - the configuration and the journal read back whole, and no temporary
//    file of a killed rewrite survives the start;
//  - no NSU reached the host twice, and the configuration's NSU is not
//    behind the journal's last;
//  - every now and then, once the pending undos have gone out: every sale or
//    withdrawal the host still holds is approved in the journal, every one
//    the journal holds approved the host still holds, and the card's balance
//    at the host is what the journal says.
// TERMORA_QUEDA_RODADAS raises the number of rounds for a long run (default
// 500); TERMORA_QUEDA_SEMENTE picks another random sequence.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>

#include <iostream>

#include "AjudaHost.h"
#include "TerminalSimulado.h"
#include "data/TTravaPasta.h"

using namespace terminal_teste;

namespace {

int Ambiente(const char *nome, int padrao) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(nome, &ok);
  return ok && v > 0 ? v : padrao;
}

class Queda : public TerminalSimulado {
protected:
  struct TOperacao {
    const char *nome;
    QStringList args;
    bool lenta;
  };

  // One operation of the stream, chosen at random.
  TOperacao Sorteia() {
    const QString cartao = QString("p_cartao=") + kCartao;
    const QString pin = QString("p_senha=") + kPin;
    const int valor = 100 * (1 + int(g_sorte.bounded(20))); // whole reais: a normal answer
    const int r = int(g_sorte.bounded(100));
    if (r < 35)
      return {"VendaDebito",
              {cartao, "p_tipooper=D", pin, "p_valor=" + QString::number(valor), "g_codprod=02"},
              false};
    if (r < 55) // the host books it and answers late
      return {
          "VendaDebito",
          {cartao, "p_tipooper=D", pin, "p_valor=" + QString::number(valor + 92), "g_codprod=02"},
          true};
    if (r < 62) // the host books it and drops the connection
      return {
          "VendaDebito",
          {cartao, "p_tipooper=D", pin, "p_valor=" + QString::number(valor + 95), "g_codprod=02"},
          false};
    if (r < 75)
      return {"Saque",
              {cartao, "p_tipooper=C", pin, "p_valor=" + QString::number(valor), "g_codprod=01"},
              false};
    if (r < 90)
      return {"ConsultaListaProdutoCartao", {cartao}, false};
    return {"ConsultaSaldoCartao", {cartao, "p_tipooper=C", pin, "g_codprod=01"}, false};
  }

  // Runs the operation and kills it after atrasoMs (unless it ends first);
  // true when it was killed.
  bool RodaEMata(const TOperacao &op, int atrasoMs) {
    QProcess p;
    QEventLoop laco;
    bool morto = false;
    QObject::connect(&p, &QProcess::finished, &laco, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &laco, &QEventLoop::quit);
    QTimer mata;
    mata.setSingleShot(true);
    QObject::connect(&mata, &QTimer::timeout, &laco, [&] {
      if (p.state() != QProcess::NotRunning) {
        morto = true;
        p.kill();
      }
    });
    p.start(g_programa, QStringList{pasta.Caminho(), op.nome} + op.args);
    mata.start(atrasoMs);
    laco.exec();
    if (p.state() != QProcess::NotRunning)
      p.waitForFinished(30000);
    return morto;
  }

  void Violacao(const QString &texto) {
    ++g_violacoes;
    if (g_violacoes <= 20)
      ADD_FAILURE() << "rodada " << g_rodada << ": " << texto.toStdString();
  }

  // The start after the kill, and the checks every round makes.
  void ReiniciaEConfere() {
    TTravaPasta trava;
    if (!trava.Trava(pasta.Caminho()))
      return Violacao("pasta travada por um processo morto: " + trava.Erro());
    auto t = Sessao();
    for (const QString &n :
         QDir(pasta.Caminho()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
      if (n.startsWith('.'))
        Violacao("temporário deixado: " + n);
    TDataSet cfg;
    if (!Configuracao::Carrega(pasta.Caminho(), cfg) ||
        cfg.FieldByName("TERMINAL").AsString() != kTerminal ||
        cfg.FieldByName("CODIGO_LOJA").AsString() != kLoja)
      Violacao("configuração ilegível");
    TDataSet d = LeDiario();
    if (d.RecordCount() != t->ListaTrans().RecordCount())
      Violacao("o diário do arquivo não é o da sessão");
    QString ultimo;
    for (int r = 1; r <= d.RecordCount(); ++r) {
      if (Campo(d, r, "NSU").isEmpty() || Campo(d, r, "TIPOTRANS").isEmpty() ||
          d.FieldByName("RESULT").IsNull())
        Violacao(QString("registro %1 incompleto").arg(r));
      ultimo = Campo(d, r, "NSU");
    }
    const int nsuCfg = cfg.FieldByName("NSU").AsInteger();
    if (!ultimo.isEmpty() && nsuCfg < ultimo.toInt())
      Violacao(QString("NSU da configuração %1 atrás do diário %2").arg(nsuCfg).arg(ultimo));
    QSet<QString> nsus;
    for (const TRequisicaoHost &q : host.Requisicoes()) {
      const QString nsu = Param(q, "p_nsu");
      if (nsus.contains(nsu))
        Violacao("NSU enviado duas vezes: " + nsu);
      nsus.insert(nsu);
    }
  }

  // Sends every pending undo (with operations that undo first), then checks
  // the money on both sides.
  void AcertaEConfereDinheiro() {
    TTravaPasta trava;
    ASSERT_TRUE(trava.Trava(pasta.Caminho()));
    auto t = Sessao();
    for (int i = 0; i < 100; ++i) {
      const int antes = host.Requisicoes().size();
      if (t->ConsultaListaProdutoCartao(kCartao) != 0)
        return Violacao("consulta recusada ao acertar: " + t->GetStrResp());
      if (host.Requisicoes().size() == antes + 1)
        break; // only the query: nothing left to undo
    }
    TDataSet &d = t->ListaTrans();
    QHash<QString, int> resultado; // money records of the journal by NSU
    qint64 debitado = 0;
    for (int r = 1; r <= d.RecordCount(); ++r) {
      const QString tipo = Campo(d, r, "TIPOTRANS");
      if (tipo != "200" && tipo != "206")
        continue;
      const int res = Campo(d, r, "RESULT").toInt();
      resultado.insert(Campo(d, r, "NSU"), res);
      if (res == 0)
        debitado += Campo(d, r, "VALOR").toLongLong();
      else if (Campo(d, r, "ENVIO_DESFAZ") != "1" && res == -1)
        Violacao("sem resposta e não desfeito: NSU " + Campo(d, r, "NSU"));
    }
    QSet<QString> naHost;
    for (const auto &tr : host.Regras().Transacoes()) {
      if (tr.terminal != kTerminal || tr.desfeita)
        continue;
      naHost.insert(tr.nsu);
      if (resultado.value(tr.nsu, -99) != 0)
        Violacao(QString("a host tem a venda NSU %1 (%2); o diário diz %3")
                     .arg(tr.nsu, tr.operacao)
                     .arg(resultado.value(tr.nsu, -99)));
    }
    for (auto it = resultado.cbegin(); it != resultado.cend(); ++it)
      if (it.value() == 0 && !naHost.contains(it.key()))
        Violacao("aprovada no diário e desfeita na host: NSU " + it.key());
    if (host.Regras().Saldo(kCartao) != g_saldoInicial - debitado)
      Violacao(QString("saldo na host %1, pelo diário %2")
                   .arg(host.Regras().Saldo(kCartao))
                   .arg(g_saldoInicial - debitado));
  }

  QRandomGenerator g_sorte{quint32(Ambiente("TERMORA_QUEDA_SEMENTE", 1213))};
  QString g_programa = AjudaHost::PastaBuild() + "/tools/diag/termora-diag";
  qint64 g_saldoInicial = 0;
  int g_violacoes = 0;
  int g_rodada = 0;
};

TEST_F(Queda, MortoEmQualquerPontoNuncaPerdeNemDobraDinheiro) {
  ASSERT_TRUE(QFile::exists(g_programa)) << "build the termora-diag target first";
  const int rodadas = Ambiente("TERMORA_QUEDA_RODADAS", 500);
  host.Regras().atrasoLentoMs = 250;
  g_saldoInicial = host.Regras().Saldo(kCartao);
  // how long a run takes to its end, so kills land anywhere inside it
  double duracao = 150, duracaoLenta = 400;
  int mortes = 0;
  QElapsedTimer total;
  total.start();
  for (g_rodada = 1; g_rodada <= rodadas; ++g_rodada) {
    const TOperacao op = Sorteia();
    double &media = op.lenta ? duracaoLenta : duracao;
    const int atraso = int(g_sorte.bounded(media * 1.2));
    QElapsedTimer relogio;
    relogio.start();
    // the range of the delays follows how long runs take, so kills land
    // from the start of a run to its end (a killed run took longer than its
    // delay: the range grows a little)
    if (RodaEMata(op, atraso)) {
      ++mortes;
      media *= 1.03;
    } else {
      media = 0.9 * media + 0.1 * double(relogio.elapsed());
    }
    ReiniciaEConfere();
    if (g_rodada % 50 == 0 || g_rodada == rodadas)
      AcertaEConfereDinheiro();
  }
  std::cout << "[queda] " << rodadas << " rodadas, " << mortes << " processos mortos, "
            << host.Requisicoes().size() << " requisições à host, " << g_violacoes << " violações, "
            << total.elapsed() / 1000 << " s" << std::endl;
  EXPECT_EQ(g_violacoes, 0);
  EXPECT_GT(mortes, rodadas / 4);
}

} // namespace
