// termora-diag run as support staff would run it, on a terminal folder wired
// to the simulated host: what it prints, its exit status, its journal entry,
// and that no PIN, password or key reaches its output.
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <sys/stat.h>

#include "AjudaHost.h"
#include "TerminalSimulado.h"

using namespace terminal_teste;

namespace {

class Diagnostico : public TerminalSimulado {
protected:
  struct Saida {
    int status = -1;
    QString texto, erros;
  };
  // Runs the tool while this process keeps serving the host.
  Saida Roda(const QStringList &args,
             const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment()) {
    const QString programa = AjudaHost::PastaBuild() + "/tools/diag/termora-diag";
    EXPECT_TRUE(QFile::exists(programa))
        << "build the termora-diag target first: " << programa.toStdString();
    QProcess p;
    QEventLoop laco;
    QObject::connect(&p, &QProcess::finished, &laco, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &laco, &QEventLoop::quit);
    QTimer::singleShot(30000, &laco, &QEventLoop::quit);
    p.setProcessEnvironment(ambiente);
    p.start(programa, args);
    laco.exec();
    Saida s;
    s.status = p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit
                   ? p.exitCode()
                   : -1;
    s.texto = QString::fromUtf8(p.readAllStandardOutput());
    s.erros = QString::fromUtf8(p.readAllStandardError());
    return s;
  }
};

TEST_F(Diagnostico, VendaImpressaEJournalizadaSemSegredos) {
  const Saida s =
      Roda({pasta.Caminho(), "VendaDebito", QString("p_cartao=") + kCartao, "p_tipooper=D",
            QString("p_senha=") + kPin, "p_valor=2590", "g_codprod=02"});
  ASSERT_EQ(s.status, 0) << s.erros.toStdString();
  EXPECT_TRUE(s.texto.contains("Resultado: 0\n"));
  EXPECT_TRUE(s.texto.contains("Código: 00\n"));
  EXPECT_TRUE(s.texto.contains("Mensagem: TRANSACAO APROVADA\n"));
  EXPECT_TRUE(s.texto.contains("NSU: 000001\n"));
  EXPECT_TRUE(s.texto.contains("NSU rede: " + host.Regras().Transacoes().value(0).nsu_rede + "\n"));
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(Campo(d, 1, "DESCTRANS"), "VENDA DÉBITO");
  EXPECT_EQ(Campo(d, 1, "VALOR"), "2590");

  // neither the PIN's transport form nor the terminal password shows
  auto t = Sessao();
  EXPECT_FALSE(s.texto.contains(t->GetSenhaCriptoTransHex(kPin)));
  EXPECT_FALSE(s.texto.contains("p_senha"));
  EXPECT_FALSE(s.texto.contains(t->GetSenhaOp() + "\n"));
}

TEST_F(Diagnostico, ChaveDeTrabalhoNaoApareceNaInformacaoDeAtualizacao) {
  const Saida s = Roda({pasta.Caminho(), "ConsultaVersaoUpgrade"});
  ASSERT_EQ(s.status, 0) << s.erros.toStdString();
  EXPECT_TRUE(s.texto.contains("Versão do host: 2.0.1\n"));
  EXPECT_TRUE(s.texto.contains("Chave de trabalho: recebida\n"));
  auto t = Sessao();
  const QString chave = t->GetCartaoCriptoTransHex("K7TRAB99");
  EXPECT_FALSE(s.texto.contains(chave));
  EXPECT_FALSE(s.texto.contains("K7TRAB99"));
}

TEST_F(Diagnostico, RecusaEEchoTestEErrosDeUso) {
  Saida s = Roda({pasta.Caminho(), "VendaDebito", QString("p_cartao=") + kCartao, "p_tipooper=D",
                  QString("p_senha=") + kPin, "p_valor=" + QString(kValorRecusado)});
  EXPECT_EQ(s.status, 1);
  EXPECT_TRUE(s.texto.contains("Resultado: 5\n"));

  s = Roda({pasta.Caminho(), "EchoTest"});
  EXPECT_EQ(s.status, 0);
  EXPECT_TRUE(s.texto.contains("Mensagem: ECHO OK\n"));
  EXPECT_EQ(LeDiario().RecordCount(), 1); // the link alone: nothing journalled

  // a cancellation finds the host NSU in the journal by the NSU typed
  s = Roda({pasta.Caminho(), "VendaDebito", QString("p_cartao=") + kCartao, "p_tipooper=D",
            QString("p_senha=") + kPin, "p_valor=1000"});
  ASSERT_EQ(s.status, 0);
  s = Roda(
      {pasta.Caminho(), "CancelaVendaDebito", "p_nrodoc=000002", QString("p_cartao=") + kCartao});
  EXPECT_EQ(s.status, 0) << s.texto.toStdString();
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 3);
  EXPECT_EQ(Campo(d, 2, "SITUACAO"), "C");
  EXPECT_EQ(Campo(d, 3, "TIPOTRANS"), "400");

  EXPECT_EQ(Roda({pasta.Caminho(), "VendaInexistente"}).status, 2);
  EXPECT_EQ(Roda({pasta.Caminho(), "VendaDebito", "p_parcelas=3"}).status, 2);
  EXPECT_EQ(Roda({pasta.Caminho()}).status, 2);
}

// The folder named by TERMORA_PASTA or --pasta (the option wins) instead of
// one named first: a new one is made owner-only and holds the lock; one that
// cannot be used is refused before the host hears anything.
TEST_F(Diagnostico, PastaPeloAmbienteOuPelaOpcao) {
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("TERMORA_PASTA", pasta.Caminho());
  Saida s = Roda({"VendaDebito", QString("p_cartao=") + kCartao, "p_tipooper=D",
                  QString("p_senha=") + kPin, "p_valor=1000", "g_codprod=02"},
                 ambiente);
  ASSERT_EQ(s.status, 0) << s.erros.toStdString();
  EXPECT_EQ(LeDiario().RecordCount(), 1);

  PastaTemp outra;
  const QString nova = outra.Arquivo("suporte/TermoraVesk");
  s = Roda({"--pasta", nova, "EchoTest"}, ambiente);
  EXPECT_EQ(s.status, 1) << s.erros.toStdString(); // nothing configured there: no host
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(nova).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(QFile::exists(nova + "/PAGVIATRAVA.LCK"));

  outra.Escreve("arquivo", "x");
  for (const QStringList &args :
       {QStringList{"--pasta", outra.Arquivo("arquivo/TermoraVesk"), "EchoTest"},
        QStringList{"--pasta", outra.Arquivo("arquivo"), "EchoTest"}}) {
    s = Roda(args, ambiente);
    EXPECT_EQ(s.status, 2);
    EXPECT_TRUE(s.erros.contains("não pode ser usada")) << s.erros.toStdString();
  }
  EXPECT_EQ(OperacoesRecebidas(), QStringList({"VendaDebito"}));
  EXPECT_EQ(Roda({"--ajuda-que-nao-existe"}).status, 2);
  s = Roda({"--help"});
  EXPECT_EQ(s.status, 0);
  EXPECT_TRUE(s.texto.contains("--pasta")) << s.texto.toStdString();
  EXPECT_TRUE(s.texto.contains("VendaDebito")) << s.texto.toStdString();
}

// One folder, one user: a run of the tool while another holds the folder is
// refused at once with its own exit status; a holder killed mid-sale leaves
// nothing that blocks the next run, which undoes the sale left waiting.
TEST_F(Diagnostico, PastaEmUsoRecusadaEVendaDeProcessoMortoDesfeita) {
  const QString programa = AjudaHost::PastaBuild() + "/tools/diag/termora-diag";
  QProcess primeiro;
  primeiro.start(programa,
                 {pasta.Caminho(), "VendaDebito", QString("p_cartao=") + kCartao, "p_tipooper=D",
                  QString("p_senha=") + kPin, QString("p_valor=") + kValorLento, "g_codprod=02"});
  // the first run holds the folder once its sale has reached the host
  QEventLoop laco;
  QTimer sonda;
  QObject::connect(&sonda, &QTimer::timeout, &laco, [&] {
    if (!Recebidas("VendaDebito").isEmpty() || primeiro.state() == QProcess::NotRunning)
      laco.quit();
  });
  sonda.start(10);
  laco.exec();
  ASSERT_EQ(Recebidas("VendaDebito").size(), 1);

  const Saida s =
      Roda({pasta.Caminho(), "ConsultaListaProdutoCartao", QString("p_cartao=") + kCartao});
  EXPECT_EQ(s.status, 3);
  EXPECT_TRUE(s.erros.contains("em uso por outro programa")) << s.erros.toStdString();
  EXPECT_EQ(Recebidas("ConsultaCartao").size(), 0);

  primeiro.kill();
  primeiro.waitForFinished();
  const Saida depois =
      Roda({pasta.Caminho(), "ConsultaListaProdutoCartao", QString("p_cartao=") + kCartao});
  ASSERT_EQ(depois.status, 0) << depois.erros.toStdString();
  EXPECT_EQ(OperacoesRecebidas(),
            QStringList({"VendaDebito", "DesfazVendaDebito", "ConsultaCartao"}));
  EXPECT_TRUE(host.Regras().Transacoes().value(0).desfeita);
}

} // namespace
