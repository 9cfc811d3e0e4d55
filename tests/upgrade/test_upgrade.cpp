// The upgrade check against the simulated host over loopback: the version
// query, the installer names refused, the download into "atualizacao" with its
// progress, the digest and signature checks and the hand-over to a stand-in
// installer program that records its arguments.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include "AssinaturaHost.h"
#include "DemoConfiguracao.h"
#include "PastaTemp.h"
#include "ProgramaDeTeste.h"
#include "THostSimulado.h"
#include "app/TCupomTela.h"
#include "crypto/TChaves.h"
#include "data/Configuracao.h"
#include "data/NomeArquivo.h"
#include "data/TArqPagviaJava.h"
#include "data/TTravaPasta.h"
#include "dialogues/ArquivoListaRecargacel.h"
#include "dialogues/TfmPagviaTrans.h"
#include "fleet/TMemoriaValorun.h"
#include "host/AjudaHost.h"
#include "host/TfmPagviaBaseTrans.h"
#include "upgrade/AssinaturaInstalador.h"
#include "upgrade/TBindStatusCallback.h"
#include "upgrade/TfmDownLoadFileVersao.h"
#include "upgrade/VersaoUpgrade.h"

using R = TfmBaseDownLoadFileVersao::TResultado;
using TAssinatura = TDownloadsHost::TAssinatura;
using TResumo = TDownloadsHost::TResumo;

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

// Which host names may become a download, and the table of the terminal's
// own files kept in step with the names the program uses.
TEST(NomeInstalador, PlainNamesDevicesAndTheTerminalsOwnFiles) {
  const struct {
    const char *nome;
    bool simples, dispositivo, doTerminal;
  } casos[] = {
      {"Setup_Vesk_1.1.4.zip", true, false, false},
      {"setup-1.2.exe", true, false, false},
      {".Setup_1.1.4.zip", true, false, false},
      {"CONSOLE_1.1.4.zip", true, false, false},
      {"COM10.zip", true, false, false},
      {"sub/Setup_1.1.4.zip", false, false, false},
      {"..\\Setup_1.1.4.zip", false, false, false},
      {"..", false, false, false},
      {"Setup_1.1.4..zip", false, false, false},
      {"C:Setup_1.1.4.zip", false, false, false},
      {"Setup_1.1.4.zip ", false, false, false},
      {"CON", true, true, false},
      {"nul.zip", true, true, false},
      {"Aux.tar.gz", true, true, false},
      {"PRN .exe", true, true, false},
      {"com1", true, true, false},
      {"LPT9.zip", true, true, false},
      {"PAGVIALISTATRANS.TXT", true, false, true},
      {"pagviaconfig.cfg", true, false, true},
      {"PagviaTransPendente.txt", true, false, true},
      {"pagviachaves.ini", true, false, true},
      {"INSTALVERSAOPAGVIAVESK.EXE", true, false, true},
      {"PAGVIAATUALIZACAO.PUB", true, false, true},
      {"cria_arq_config_pagvia.jar", true, false, true},
      {"Sul_imagem.bmp", true, false, true},
      {"ATUALIZACAO", true, false, true},
  };
  for (const auto &c : casos) {
    const QString nome = QString::fromLatin1(c.nome);
    EXPECT_EQ(NomeArquivo::Simples(nome), c.simples) << c.nome;
    EXPECT_EQ(NomeArquivo::Dispositivo(nome), c.dispositivo) << c.nome;
    EXPECT_EQ(NomeArquivo::DoTerminal(nome), c.doTerminal) << c.nome;
  }
  for (const QString &nome :
       {Configuracao::kArquivo, TfmPagviaBaseTrans::kArquivoListaTrans,
        TfmPagviaBaseTrans::kArquivoPendente, TChaves::kNomeArquivo, TCupomTela::kArquivoCupom,
        TMemoriaValorun::kArquivo, ArquivoListaRecargacel::kArquivo, TTravaPasta::kArquivo,
        TfmPagviaTrans::kArquivoLogTrans, TArqPagviaJava::kArquivoConfigJava,
        TArqPagviaJava::kArquivoPropriedades, TArqPagviaJava::kArquivoBandeiras,
        TArqPagviaJava::kConversor, TfmDownLoadFileVersao::kNomeInstalador,
        AssinaturaInstalador::kArquivoChaves, TfmBaseDownLoadFileVersao::kPastaAtualizacao})
    EXPECT_TRUE(NomeArquivo::DoTerminal(nome)) << nome.toStdString();
}

TEST(AssinaturaInstalador, SignatureText) {
  const QByteArray b64 = QByteArray(64, '\x5a').toBase64();
  const struct {
    QByteArray texto;
    AssinaturaInstalador::TTexto lida;
  } casos[] = {
      {b64, AssinaturaInstalador::TTexto::Lida},
      {b64 + "\n", AssinaturaInstalador::TTexto::Lida},
      {b64 + "\r\n", AssinaturaInstalador::TTexto::Lida},
      {"", AssinaturaInstalador::TTexto::Curta},
      {QByteArray(63, 'a').toBase64() + "\n", AssinaturaInstalador::TTexto::Curta},
      {QByteArray(65, 'a').toBase64(), AssinaturaInstalador::TTexto::Malformada},
      {b64.left(64) + "\n" + b64.mid(64) + "\n", AssinaturaInstalador::TTexto::Malformada},
      {b64.chopped(2), AssinaturaInstalador::TTexto::Malformada}, // padding cut off
      {" " + b64, AssinaturaInstalador::TTexto::Malformada},
      {b64 + "\n\n", AssinaturaInstalador::TTexto::Malformada},
  };
  for (const auto &c : casos) {
    QByteArray assinatura;
    EXPECT_EQ(AssinaturaInstalador::LeAssinatura(c.texto, assinatura), c.lida) << c.texto.data();
    if (c.lida == AssinaturaInstalador::TTexto::Lida)
      EXPECT_EQ(assinatura, QByteArray(64, '\x5a'));
  }
}

// A key pair and a signature made with the openssl program, as a publisher
// makes them, are what the terminal reads and verifies.
TEST(AssinaturaInstalador, KeysAndSignaturesMadeWithTheOpensslProgram) {
  if (QStandardPaths::findExecutable("openssl").isEmpty())
    GTEST_SKIP() << "no openssl program";
  PastaTemp pasta;
  const QByteArray conteudo = QByteArray("instalador\0\r\n", 14).repeated(3000);
  pasta.Escreve("Setup_Vesk_1.1.4.zip", conteudo);
  QProcess sh;
  sh.setWorkingDirectory(pasta.Caminho());
  sh.start("sh", {"-ec", "openssl genpkey -algorithm ed25519 -out chave.pem\n"
                         "openssl pkey -in chave.pem -pubout -outform DER | tail -c 32"
                         " | openssl base64 -A >> PAGVIAATUALIZACAO.PUB\n"
                         "openssl pkeyutl -sign -rawin -inkey chave.pem -in Setup_Vesk_1.1.4.zip"
                         " | openssl base64 -A > Setup_Vesk_1.1.4.zip.sig\n"});
  ASSERT_TRUE(sh.waitForFinished(60000));
  ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
  const auto chaves = AssinaturaInstalador::LeChaves(pasta.Caminho());
  ASSERT_EQ(chaves.estado, AssinaturaInstalador::TChaves::Lidas);
  QByteArray assinatura;
  ASSERT_EQ(AssinaturaInstalador::LeAssinatura(pasta.Le("Setup_Vesk_1.1.4.zip.sig"), assinatura),
            AssinaturaInstalador::TTexto::Lida);
  EXPECT_TRUE(AssinaturaInstalador::Confere(conteudo, assinatura, chaves.chaves));
  QByteArray alterado = conteudo;
  alterado[20000] = 'X';
  EXPECT_FALSE(AssinaturaInstalador::Confere(alterado, assinatura, chaves.chaves));
  EXPECT_FALSE(AssinaturaInstalador::Confere(conteudo.chopped(1), assinatura, chaves.chaves));
}

// The simulated host as a program publishes an installer with its digest
// and its signature by the key it is given, and refuses a key that is not one.
TEST(HostSimuladoPrograma, PublishesTheInstallerSigned) {
  PastaTemp pasta;
  const QByteArray chave = AssinaturaHost::NovaChave();
  const QByteArray conteudo = QByteArray("instalador assinado ").repeated(500);
  pasta.Escreve("chave.pem", chave);
  pasta.Escreve("nao-chave.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
  pasta.Escreve("Setup_Vesk_1.1.4.zip", conteudo);
  const QString programa = QStringLiteral(TERMORA_BINARY_DIR "/tools/hostsim/hostsim");

  QProcess recusa;
  recusa.start(programa, {"--porta", "0", "--instalador", pasta.Arquivo("Setup_Vesk_1.1.4.zip"),
                          "--chave-assinatura", pasta.Arquivo("nao-chave.pem")});
  ASSERT_TRUE(recusa.waitForFinished(10000));
  EXPECT_EQ(recusa.exitCode(), 2);

  QProcess hostsim;
  hostsim.start(programa, {"--porta", "0", "--instalador", pasta.Arquivo("Setup_Vesk_1.1.4.zip"),
                           "--chave-assinatura", pasta.Arquivo("chave.pem")});
  ASSERT_TRUE(hostsim.waitForStarted(5000));
  ASSERT_TRUE(hostsim.waitForReadyRead(10000));
  const quint16 porta = QString::fromUtf8(hostsim.readLine()).trimmed().section(':', -1).toUShort();
  ASSERT_NE(porta, 0);
  QNetworkAccessManager rede;
  auto baixa = [&](const QString &nome) {
    QNetworkReply *r = rede.get(QNetworkRequest(
        QUrl(QStringLiteral("http://127.0.0.1:%1/download/%2").arg(porta).arg(nome))));
    QSignalSpy fim(r, &QNetworkReply::finished);
    EXPECT_TRUE(r->isFinished() || fim.wait(10000));
    const QByteArray corpo = r->readAll();
    r->deleteLater();
    return corpo;
  };
  EXPECT_EQ(baixa("Setup_Vesk_1.1.4.zip"), conteudo);
  EXPECT_TRUE(
      baixa("Setup_Vesk_1.1.4.zip.sha256")
          .startsWith(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex()));
  QByteArray assinatura;
  ASSERT_EQ(AssinaturaInstalador::LeAssinatura(baixa("Setup_Vesk_1.1.4.zip.sig"), assinatura),
            AssinaturaInstalador::TTexto::Lida);
  EXPECT_TRUE(
      AssinaturaInstalador::Confere(conteudo, assinatura, {AssinaturaHost::ChavePublica(chave)}));
  hostsim.terminate();
  hostsim.waitForFinished(5000);
}

namespace {

const QString kInstalador = QStringLiteral("Setup_Vesk_1.1.4.zip");

// Every file under a folder (relative path, contents).
QHash<QString, QByteArray> FotoDaPasta(const QString &pasta) {
  QHash<QString, QByteArray> foto;
  QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    f.open(QIODevice::ReadOnly);
    foto.insert(QDir(pasta).relativeFilePath(f.fileName()), f.readAll());
  }
  return foto;
}

// The upgrade window of the program, with a picture of the terminal folder
// taken right after the host's query (which journals itself and takes an NSU).
struct TJanelaUpgrade : TfmDownLoadFileVersao {
  using TfmDownLoadFileVersao::TfmDownLoadFileVersao;
  QHash<QString, QByteArray> foto;
  int ConsultaVersaoUpgrade(QString &a, QString &b, QString &c, QString &d, QString &e) override {
    const int r = TfmDownLoadFileVersao::ConsultaVersaoUpgrade(a, b, c, d, e);
    foto = FotoDaPasta(Pasta());
    return r;
  }
};

// A line of "PAGVIAATUALIZACAO.PUB": the public half of a private key.
QByteArray LinhaChave(const QByteArray &pem) {
  return AssinaturaHost::ChavePublica(pem).toBase64();
}

// A terminal folder configured for the simulated host, its session, the
// upgrade window, the publisher's signing key (trusted by the folder's key
// file) and a stand-in installer program that writes its arguments one per
// line to "argumentos.txt".
struct Upgrade {
  PastaTemp pasta;
  THostSimulado host;
  quint16 porta = 0;
  QJsonObject cenario = AjudaHost::CenarioDemo();
  QByteArray chave = AssinaturaHost::NovaChave();
  std::unique_ptr<TfmPagviaBaseTrans> sessao;
  std::unique_ptr<TJanelaUpgrade> janela;

  explicit Upgrade(const QString &setup = kInstalador, bool comInstalador = true) {
    porta = host.Inicia();
    EXPECT_NE(porta, 0);
    QJsonObject versao = cenario.value("versao").toObject();
    versao["http_arquivo"] = QStringLiteral("http://127.0.0.1:%1/download/").arg(porta);
    versao["setup"] = setup;
    versao["versao_host"] = "2.0.1";
    cenario["versao"] = versao;
    host.CarregaCenario(cenario);
    EXPECT_TRUE(host.Downloads().DefineChaveAssinatura(chave));
    EXPECT_TRUE(DemoConfiguracao::Escreve(pasta.Caminho(), "127.0.0.1", porta, cenario));
    EscreveChaves(LinhaChave(chave) + "\n");
    if (comInstalador)
      EscreveInstalador();
    sessao = std::make_unique<TfmPagviaBaseTrans>(pasta.Caminho());
    janela = std::make_unique<TJanelaUpgrade>(pasta.Caminho());
    janela->SetDados("127.0.0.1", "", QString::number(porta), sessao.get());
    janela->DefineEsperaInstalacao(0);
    janela->DefineArquivoPrograma("/opt/Termora Vesk/bin/termora");
  }
  void EscreveInstalador() {
    EscrevePrograma(pasta, TfmDownLoadFileVersao::kNomeInstalador, kInstaladorDeTeste);
  }
  void EscreveChaves(const QByteArray &texto) {
    pasta.Escreve(AssinaturaInstalador::kArquivoChaves, texto);
  }
  QByteArray Conteudo(int tamanho = 300 * 1024) const {
    QByteArray b(tamanho, Qt::Uninitialized);
    for (int i = 0; i < tamanho; ++i)
      b[i] = static_cast<char>((i * 131) ^ (i >> 7));
    return b;
  }
  QString Atualizacao() const {
    return pasta.Arquivo(TfmBaseDownLoadFileVersao::kPastaAtualizacao);
  }
  // Every file of the downloads folder, temporaries too.
  QStringList Baixados() const {
    return QDir(Atualizacao()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }
  // Files of the terminal folder whose names begin with the installer's.
  QStringList NaPastaDoTerminal() const {
    return QDir(pasta.Caminho())
        .entryList({kInstalador + "*", "." + kInstalador + "*"}, QDir::Files | QDir::Hidden);
  }
  QString Mensagens() const { return janela->lbMsg1->text() + " | " + janela->lbMsg2->text(); }
};

} // namespace

TEST(Upgrade, NewerVersionDownloadsIntoItsFolderChecksTheSignatureAndHandsOver) {
  Upgrade u;
  // A key file as a publisher moving to a new key ships it: a comment, a
  // blank line, the old key and the new one, Windows line ends.
  u.EscreveChaves("# chaves do fornecedor\r\n\r\n" + LinhaChave(AssinaturaHost::NovaChave()) +
                  "\r\n" + LinhaChave(u.chave) + "\r\n");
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
  EXPECT_EQ(u.janela->UltimoResultado(), R::Instalado) << u.Mensagens().toStdString();
  EXPECT_EQ(u.janela->GetArquivoDowload(), kInstalador);
  EXPECT_EQ(passos, (QVector<int>{2, 4, 5, 6}));
  EXPECT_TRUE(posicoesEmOrdem);
  EXPECT_EQ(total, conteudo.size());
  EXPECT_EQ(ultimaPosicao, conteudo.size());
  // The installer is in "atualizacao", alone, under the host's name; the
  // folder is its user's only; nothing of it is in the terminal folder.
  const QString instalador = u.Atualizacao() + "/" + kInstalador;
  EXPECT_EQ(u.Baixados(), QStringList{kInstalador});
  EXPECT_EQ(u.pasta.Le("atualizacao/" + kInstalador), conteudo);
  EXPECT_EQ(QFileInfo(u.Atualizacao()).permissions() & 0x0777,
            QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
  EXPECT_TRUE(u.NaPastaDoTerminal().isEmpty());
  EXPECT_EQ(fechamento.size(), 1);
  EXPECT_EQ(u.janela->lbMsg1->text(), QString::fromUtf8("Instalando o arquivo: ") + kInstalador);

  // The installer program gets the path of the checked file and the
  // program's own file name without blanks, as two arguments.
  ASSERT_TRUE(QTest::qWaitFor([&] { return u.pasta.Existe("argumentos.txt"); }, 10000));
  EXPECT_EQ(u.pasta.Le("argumentos.txt"), instalador.toUtf8() + "\n/opt/TermoraVesk/bin/termora\n");
  EXPECT_EQ(u.host.Downloads().Pedidos(kInstalador + ".sha256"), 1);
  EXPECT_EQ(u.host.Downloads().Pedidos(kInstalador + ".sig"), 1);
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

// The name the host sends is refused before anything is downloaded when it
// is not a plain file name, or names a device or a file of the terminal; the
// window says which.
TEST(Upgrade, BadInstallerNamesAreRefusedAndSaySo) {
  const struct {
    const char *nome;
    const char *motivo;
  } casos[] = {
      {"../Setup_1.1.4.zip", "nome simples"},
      {"sub/Setup_1.1.4.zip", "nome simples"},
      {"..\\Setup_1.1.4.zip", "nome simples"},
      {"C:Setup_1.1.4.zip", "nome simples"},
      {"Setup\n_1.1.4.zip", "nome simples"},
      {"/tmp/Setup_1.1.4.zip", "nome simples"},
      {"Setup_1.1.4.zip.", "nome simples"},
      {"Setup_1.1.4..zip", "nome simples"},
      {"NUL.zip", "dispositivo"},
      {"lpt1", "dispositivo"},
      {"Setup_Sul_IMAGEM.BMP", "arquivo do terminal"},
  };
  for (const auto &c : casos) {
    Upgrade u(QString::fromLatin1(c.nome));
    u.host.Downloads().Publica(QString::fromLatin1(c.nome), u.Conteudo(100));
    EXPECT_EQ(u.janela->ExecutaVerificacao(), R::NomeInvalido) << c.nome;
    EXPECT_TRUE(u.janela->isVisible()) << c.nome;
    EXPECT_TRUE(u.Mensagens().contains(QString::fromUtf8(c.motivo))) << u.Mensagens().toStdString();
    EXPECT_TRUE(u.Mensagens().contains("Nada foi baixado")) << c.nome;
    EXPECT_EQ(u.host.Downloads().Pedidos(QString::fromLatin1(c.nome)), 0) << c.nome;
    // the query itself stays in the journal
    TfmPagviaBaseTrans outra(u.pasta.Caminho());
    ASSERT_EQ(outra.ListaTrans().RecordCount(), 1) << c.nome;
    EXPECT_EQ(outra.ListaTrans().FieldByName("TIPOTRANS").AsString(), "100");
    EXPECT_EQ(outra.ListaTrans().FieldByName("RESULT").AsInteger(), 0);
  }
}

// An installer named like a file of the terminal, signed by the trusted key
// or not, changes none of the terminal's files.
TEST(Upgrade, AnInstallerNamedLikeATerminalFileLeavesEveryTerminalFileAsItWas) {
  for (const QString &nome :
       {TfmPagviaBaseTrans::kArquivoListaTrans, Configuracao::kArquivo.toLower(),
        TfmPagviaBaseTrans::kArquivoPendente, TChaves::kNomeArquivo,
        TfmDownLoadFileVersao::kNomeInstalador, AssinaturaInstalador::kArquivoChaves}) {
    for (const TAssinatura assinatura : {TAssinatura::Certa, TAssinatura::Ausente}) {
      Upgrade u(nome);
      u.host.Downloads().Publica(nome, "CONTEUDO DO AUTORIZADOR\n", {.assinatura = assinatura});
      u.pasta.Escreve(TfmPagviaBaseTrans::kArquivoPendente, "pendente\n");
      u.pasta.Escreve(TChaves::kNomeArquivo, "[Chaves]\n");
      EXPECT_EQ(u.janela->ExecutaVerificacao(), R::NomeInvalido) << nome.toStdString();
      EXPECT_TRUE(u.Mensagens().contains("arquivo do terminal")) << u.Mensagens().toStdString();
      ASSERT_TRUE(u.janela->foto.contains(TfmPagviaBaseTrans::kArquivoListaTrans));
      EXPECT_EQ(FotoDaPasta(u.pasta.Caminho()), u.janela->foto) << nome.toStdString();
      EXPECT_EQ(u.host.Downloads().Pedidos(nome), 0);
    }
  }
}

// Every refusal after the download: nothing started, the downloaded file
// gone, the terminal folder as the query left it, the window saying which.
TEST(Upgrade, UncheckedInstallersAreDeletedStartNothingAndSayWhy) {
  const struct {
    TDownloadsHost::TPublicacao publicacao;
    R resultado;
    const char *texto;
  } casos[] = {
      {{.assinatura = TAssinatura::OutraChave}, R::AssinaturaNaoConfere, "nenhuma chave"},
      {{.assinatura = TAssinatura::OutroConteudo}, R::AssinaturaNaoConfere, "nenhuma chave"},
      {{.assinatura = TAssinatura::Cortada}, R::AssinaturaCurta, "incompleta"},
      {{.assinatura = TAssinatura::Malformada}, R::AssinaturaInvalida, "malformada"},
      {{.assinatura = TAssinatura::Ausente}, R::SemAssinatura, "não foi encontrada"},
      {{.resumo = TResumo::Errado}, R::ResumoDiferente, "SHA-256"},
      {{.resumo = TResumo::Ausente}, R::SemResumo, "SHA-256"},
  };
  for (const auto &c : casos) {
    Upgrade u;
    u.host.Downloads().Publica(kInstalador, u.Conteudo(5000), c.publicacao);
    QSignalSpy fechamento(u.janela.get(), &TfmBaseDownLoadFileVersao::SolicitaFechamento);
    EXPECT_EQ(u.janela->ExecutaVerificacao(), c.resultado) << u.Mensagens().toStdString();
    EXPECT_EQ(u.host.Downloads().Pedidos(kInstalador), 1);
    EXPECT_EQ(fechamento.size(), 0);
    EXPECT_TRUE(u.janela->isVisible());
    EXPECT_TRUE(u.janela->lbMsg1->text().startsWith(QString::fromUtf8("Instalação cancelada")));
    EXPECT_TRUE(u.janela->lbMsg1->text().contains(QString::fromUtf8(c.texto)))
        << u.Mensagens().toStdString();
    EXPECT_TRUE(u.janela->lbMsg2->text().contains("apagado")) << u.Mensagens().toStdString();
    EXPECT_TRUE(u.Baixados().isEmpty()) << u.Baixados().join(' ').toStdString();
    EXPECT_EQ(FotoDaPasta(u.pasta.Caminho()), u.janela->foto);
    EXPECT_FALSE(u.pasta.Existe("argumentos.txt"));
  }
}

// Without a usable key file nothing could be installed: nothing is
// downloaded, and the window says what is wrong with the file.
TEST(Upgrade, NoUsableKeyFileDownloadsNothingAndSaysWhy) {
  const QByteArray chave = LinhaChave(AssinaturaHost::NovaChave());
  const struct {
    const char *caso;
    QByteArray conteudo; // empty: no key file
    R resultado;
    const char *texto;
  } casos[] = {
      {"no file", {}, R::SemChaves, "não foi encontrado"},
      {"not Base64", "# chaves\n" + chave + "\nnão é uma chave\n", R::ChavesInvalidas, "linha 3"},
      {"31 bytes", QByteArray(31, 'k').toBase64() + "\n", R::ChavesInvalidas, "linha 1"},
      {"two keys on a line", chave + " " + chave + "\n", R::ChavesInvalidas, "linha 1"},
      {"comments only", "# nenhuma\n\n", R::ChavesInvalidas, "nenhuma chave"},
      {"a folder", "pasta", R::ChavesIlegiveis, "não pôde ser lido"},
  };
  for (const auto &c : casos) {
    Upgrade u;
    u.host.Downloads().Publica(kInstalador, u.Conteudo(1000));
    QFile::remove(u.pasta.Arquivo(AssinaturaInstalador::kArquivoChaves));
    if (c.conteudo == "pasta")
      QDir(u.pasta.Caminho()).mkdir(AssinaturaInstalador::kArquivoChaves);
    else if (!c.conteudo.isEmpty())
      u.EscreveChaves(c.conteudo);
    EXPECT_EQ(u.janela->ExecutaVerificacao(), c.resultado) << c.caso;
    EXPECT_TRUE(u.janela->isVisible()) << c.caso;
    EXPECT_TRUE(u.janela->lbMsg1->text().contains(AssinaturaInstalador::kArquivoChaves));
    EXPECT_TRUE(u.janela->lbMsg1->text().contains(QString::fromUtf8(c.texto)))
        << c.caso << ": " << u.Mensagens().toStdString();
    EXPECT_EQ(u.host.Downloads().Pedidos(kInstalador), 0) << c.caso;
    EXPECT_FALSE(u.pasta.Existe("argumentos.txt"));
  }
}

// What an earlier check left in "atualizacao" (a download cut by a crash, an
// installer never started) is gone after the next check, whatever it finds.
TEST(Upgrade, LeftoversOfAnEarlierCheckAreRemovedByTheNext) {
  Upgrade u("Setup_Vesk_1.1.3.zip");
  ASSERT_TRUE(QDir(u.pasta.Caminho()).mkdir(TfmBaseDownLoadFileVersao::kPastaAtualizacao));
  u.pasta.Escreve("atualizacao/.baixando.Xa81Qz", u.Conteudo(700));
  u.pasta.Escreve("atualizacao/" + kInstalador, u.Conteudo(900));
  EXPECT_EQ(u.janela->ExecutaVerificacao(), R::VersaoAtual);
  EXPECT_TRUE(u.Baixados().isEmpty()) << u.Baixados().join(' ').toStdString();
}

TEST(Upgrade, CutDownloadLeavesNothingBehind) {
  Upgrade u;
  u.host.Downloads().Publica(kInstalador, u.Conteudo(), {.cortado = true});
  QSignalSpy fechamento(u.janela.get(), &TfmBaseDownLoadFileVersao::SolicitaFechamento);
  EXPECT_EQ(u.janela->ExecutaVerificacao(), R::FalhaDownload);
  EXPECT_TRUE(u.Baixados().isEmpty()) << u.Baixados().join(' ').toStdString();
  EXPECT_TRUE(u.NaPastaDoTerminal().isEmpty());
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
  EXPECT_EQ(u.Baixados(), QStringList{kInstalador});
}
