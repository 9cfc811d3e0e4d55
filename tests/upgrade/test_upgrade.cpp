// The upgrade check against the simulated host over loopback: the version
// query, the download with its progress, the SHA-256 check and the hand-over
// to a stand-in installer program that records its arguments.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "DemoConfiguracao.h"
#include "PastaTemp.h"
#include "ProgramaDeTeste.h"
#include "THostSimulado.h"
#include "host/AjudaHost.h"
#include "host/TfmPagviaBaseTrans.h"
#include "upgrade/TBindStatusCallback.h"
#include "upgrade/TfmDownLoadFileVersao.h"
#include "upgrade/VersaoUpgrade.h"

using R = TfmBaseDownLoadFileVersao::TResultado;

inline void PrintTo(const QString &s, std::ostream *os) {
  *os << '"' << s.toStdString() << '"';
}

TEST(VersaoUpgrade, KeysAndComparison) {
  EXPECT_EQ(VersaoUpgrade::ChaveVersao("1.1.3"), "010103");
  EXPECT_EQ(VersaoUpgrade::ChaveVersao("1.10.3"), "011003");
  EXPECT_EQ(VersaoUpgrade::ChaveVersao("1.1.10"), "010110");
  const struct {
    const char *nome;
    const char *versao;
    bool atualizada; // program 1.1.3 needs no download
  } casos[] = {
      {"X_1.1.3.zip", "1.1.3", true},
      {"Setup_Vesk_1.1.4.zip", "1.1.4", false},
      {"X_1.1.10.exe", "1.1.10.exe", false},
      {"1.1.2.ZIP", "1.1.2", true},        // no "_": the whole name without ".zip"
      {"A_B_ 1.1.9.zip", "1.1.9", false},  // prefixes trimmed
      {"A_B_C_D_1.1.2", "D_1.1.2", false}, // only three prefixes go
      {"Setup_1.0.9.zip", "1.0.9", true},
  };
  for (const auto &c : casos) {
    EXPECT_EQ(VersaoUpgrade::VersaoDoInstalador(c.nome), c.versao) << c.nome;
    EXPECT_EQ(VersaoUpgrade::VersaoAtualizada("1.1.3", c.nome), c.atualizada) << c.nome;
  }
}

namespace {

const QString kInstalador = QStringLiteral("Setup_Vesk_1.1.4.zip");

// A terminal folder configured for the simulated host, its session, the
// upgrade window, and a stand-in installer program that writes its arguments
// one per line to "argumentos.txt".
struct Upgrade {
  PastaTemp pasta;
  THostSimulado host;
  quint16 porta = 0;
  QJsonObject cenario = AjudaHost::CenarioDemo();
  std::unique_ptr<TfmPagviaBaseTrans> sessao;
  std::unique_ptr<TfmDownLoadFileVersao> janela;

  explicit Upgrade(const QString &setup = kInstalador, bool comInstalador = true) {
    porta = host.Inicia();
    EXPECT_NE(porta, 0);
    QJsonObject versao = cenario.value("versao").toObject();
    versao["http_arquivo"] = QStringLiteral("http://127.0.0.1:%1/download/").arg(porta);
    versao["setup"] = setup;
    versao["versao_host"] = "2.0.1";
    cenario["versao"] = versao;
    host.CarregaCenario(cenario);
    EXPECT_TRUE(DemoConfiguracao::Escreve(pasta.Caminho(), "127.0.0.1", porta, cenario));
    if (comInstalador)
      EscreveInstalador();
    sessao = std::make_unique<TfmPagviaBaseTrans>(pasta.Caminho());
    janela = std::make_unique<TfmDownLoadFileVersao>(pasta.Caminho());
    janela->SetDados("127.0.0.1", "", QString::number(porta), sessao.get());
    janela->DefineEsperaInstalacao(0);
    janela->DefineArquivoPrograma("/opt/Termora Vesk/bin/termora");
  }
  void EscreveInstalador() {
    EscrevePrograma(pasta, TfmDownLoadFileVersao::kNomeInstalador, kInstaladorDeTeste);
  }
  QByteArray Conteudo(int tamanho = 300 * 1024) const {
    QByteArray b(tamanho, Qt::Uninitialized);
    for (int i = 0; i < tamanho; ++i)
      b[i] = static_cast<char>((i * 131) ^ (i >> 7));
    return b;
  }
  // Files of the folder whose names begin with the installer's (temporaries too).
  QStringList ArquivosDoInstalador() const {
    return QDir(pasta.Caminho())
        .entryList({kInstalador + "*", "." + kInstalador + "*"}, QDir::Files | QDir::Hidden);
  }
};

} // namespace

TEST(Upgrade, NewerVersionDownloadsWithProgressAndHandsOver) {
  Upgrade u;
  const QByteArray conteudo = u.Conteudo();
  u.host.Downloads().Publica(kInstalador, conteudo);
  QVector<int> passos;
  qint64 ultimaPosicao = -1, total = -1;
  bool posicoesEmOrdem = true;
  QObject::connect(u.janela->Progresso(), &TBindStatusCallback::Passo,
                   [&](int codigo, qint64 pos, qint64 max) {
                     if (passos.isEmpty() || passos.last() != codigo || codigo != 5)
                       passos << codigo;
                     if (codigo == 5) {
                       posicoesEmOrdem = posicoesEmOrdem && pos >= ultimaPosicao;
                       ultimaPosicao = pos;
                     }
                     if (codigo == 4)
                       total = max;
                   });
  QSignalSpy fechamento(u.janela.get(), &TfmBaseDownLoadFileVersao::SolicitaFechamento);
  QSignalSpy fim(u.janela.get(), &TfmBaseDownLoadFileVersao::VerificacaoConcluida);

  // As the main window starts it: scheduled, then run from the event loop.
  EXPECT_EQ(u.janela->IniciarDownload(nullptr), 0);
  EXPECT_EQ(u.janela->UltimoResultado(), R::Nenhum);
  ASSERT_TRUE(fim.wait(20000));
  EXPECT_EQ(u.janela->UltimoResultado(), R::Instalado);
  EXPECT_EQ(u.janela->GetArquivoDowload(), kInstalador);
  EXPECT_EQ(passos, (QVector<int>{2, 4, 5, 6}));
  EXPECT_TRUE(posicoesEmOrdem);
  EXPECT_EQ(total, conteudo.size());
  EXPECT_EQ(ultimaPosicao, conteudo.size());
  EXPECT_EQ(u.pasta.Le(kInstalador), conteudo);
  EXPECT_EQ(u.ArquivosDoInstalador(), QStringList{kInstalador});
  EXPECT_EQ(fechamento.size(), 1);
  EXPECT_EQ(u.janela->lbMsg1->text(), QString::fromUtf8("Instalando o arquivo: ") + kInstalador);

  // The installer program gets the installer's name and the program's own
  // file name without blanks, as two arguments.
  ASSERT_TRUE(QTest::qWaitFor([&] { return u.pasta.Existe("argumentos.txt"); }, 10000));
  EXPECT_EQ(u.pasta.Le("argumentos.txt"),
            kInstalador.toUtf8() + "\n/opt/TermoraVesk/bin/termora\n");
  EXPECT_EQ(u.host.Downloads().Pedidos(kInstalador + ".sha256"), 1);
}

TEST(Upgrade, SameOrOlderVersionDoesNothing) {
  for (const char *setup : {"Setup_Vesk_1.1.3.zip", "Setup_Vesk_1.0.9.zip"}) {
    Upgrade u(setup);
    u.host.Downloads().Publica(setup, "x");
    EXPECT_EQ(u.janela->ExecutaVerificacao(), R::VersaoAtual) << setup;
    EXPECT_EQ(u.host.Downloads().Pedidos(setup), 0);
    EXPECT_FALSE(u.janela->isVisible());
    EXPECT_EQ(u.janela->GetArquivoDowload(), setup);
  }
}

TEST(Upgrade, NoAddressOrPortOrFailedQueryEndQuietly) {
  Upgrade u;
  u.janela->SetDados("127.0.0.1", "", "", u.sessao.get());
  EXPECT_EQ(u.janela->ExecutaVerificacao(), R::SemEndereco);
  EXPECT_TRUE(u.host.Requisicoes().isEmpty());
  u.janela->SetDados("", "", QString::number(u.porta), u.sessao.get());
  EXPECT_EQ(u.janela->ExecutaVerificacao(), R::SemEndereco);

  u.host.ForcaDesfecho(TDesfecho::Recusa);
  u.janela->SetDados("127.0.0.1", "", QString::number(u.porta), u.sessao.get());
  EXPECT_EQ(u.janela->ExecutaVerificacao(), R::FalhaConsulta);
  EXPECT_FALSE(u.janela->isVisible());
}

// The name the host sends becomes a file and an argument: only a plain name.
TEST(Upgrade, BadInstallerNamesAreRefused) {
  for (const char *nome :
       {"../Setup_1.1.4.zip", "sub/Setup_1.1.4.zip", "..\\Setup_1.1.4.zip", "C:Setup_1.1.4.zip",
        "Setup\n_1.1.4.zip", "/tmp/Setup_1.1.4.zip", "Setup_1.1.4.zip.", "Setup_1.1.4..zip"}) {
    Upgrade u(QString::fromLatin1(nome));
    EXPECT_EQ(u.janela->ExecutaVerificacao(), R::NomeInvalido) << nome;
    EXPECT_FALSE(u.janela->isVisible());
    // the query itself stays in the journal
    TfmPagviaBaseTrans outra(u.pasta.Caminho());
    ASSERT_EQ(outra.ListaTrans().RecordCount(), 1) << nome;
    EXPECT_EQ(outra.ListaTrans().FieldByName("TIPOTRANS").AsString(), "100");
    EXPECT_EQ(outra.ListaTrans().FieldByName("RESULT").AsInteger(), 0);
  }
}

TEST(Upgrade, WrongOrMissingDigestStartsNothingAndSaysWhy) {
  const struct {
    TDownloadsHost::TResumo resumo;
    R resultado;
  } casos[] = {{TDownloadsHost::TResumo::Errado, R::ResumoDiferente},
               {TDownloadsHost::TResumo::Ausente, R::SemResumo}};
  for (const auto &c : casos) {
    Upgrade u;
    const QByteArray conteudo = u.Conteudo(5000);
    u.host.Downloads().Publica(kInstalador, conteudo, c.resumo);
    QSignalSpy fechamento(u.janela.get(), &TfmBaseDownLoadFileVersao::SolicitaFechamento);
    EXPECT_EQ(u.janela->ExecutaVerificacao(), c.resultado);
    EXPECT_EQ(fechamento.size(), 0);
    // the file is kept, nothing is started, the window stays up and says why
    EXPECT_EQ(u.pasta.Le(kInstalador), conteudo);
    EXPECT_TRUE(u.janela->isVisible());
    EXPECT_TRUE(u.janela->lbMsg1->text().contains("SHA-256"))
        << u.janela->lbMsg1->text().toStdString();
    EXPECT_TRUE(u.janela->lbMsg2->text().contains(kInstalador));
    EXPECT_FALSE(u.pasta.Existe("argumentos.txt"));
  }
}

TEST(Upgrade, CutDownloadLeavesNoFileUnderTheInstallersName) {
  Upgrade u;
  u.host.Downloads().Publica(kInstalador, u.Conteudo(), TDownloadsHost::TResumo::Certo, true);
  QSignalSpy fechamento(u.janela.get(), &TfmBaseDownLoadFileVersao::SolicitaFechamento);
  EXPECT_EQ(u.janela->ExecutaVerificacao(), R::FalhaDownload);
  EXPECT_TRUE(u.ArquivosDoInstalador().isEmpty())
      << u.ArquivosDoInstalador().join(' ').toStdString();
  EXPECT_EQ(u.host.Downloads().Pedidos(kInstalador + ".sha256"), 0);
  EXPECT_EQ(fechamento.size(), 0);
  EXPECT_FALSE(u.janela->isVisible());
}

TEST(Upgrade, MissingInstallerProgramIsReportedAndNothingCloses) {
  Upgrade u(kInstalador, false);
  u.host.Downloads().Publica(kInstalador, u.Conteudo(1000));
  QSignalSpy fechamento(u.janela.get(), &TfmBaseDownLoadFileVersao::SolicitaFechamento);
  EXPECT_EQ(u.janela->ExecutaVerificacao(), R::SemInstalador);
  EXPECT_EQ(fechamento.size(), 0);
  EXPECT_TRUE(u.janela->isVisible());
  EXPECT_TRUE(u.janela->lbMsg1->text().contains(TfmDownLoadFileVersao::kNomeInstalador));
  EXPECT_TRUE(u.pasta.Existe(kInstalador));
}
