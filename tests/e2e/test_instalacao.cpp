// The programs as installed (cmake --install into a temporary prefix, the
// layout of the package): the desktop entry's command starts the terminal on
// the operator's own folder, --pasta on a new folder, an unusable folder is
// refused before anything else, and each program answers --help.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "data/Configuracao.h"

namespace {

class Instalacao : public ::testing::Test {
protected:
  QTemporaryDir raiz;
  QString prefixo;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();

  void SetUp() override {
    prefixo = raiz.filePath("usr");
    const QString cmake = QStandardPaths::findExecutable("cmake");
    ASSERT_FALSE(cmake.isEmpty());
    QProcess instala;
    instala.start(cmake, {"--install", TERMORA_BINARY_DIR, "--prefix", prefixo});
    ASSERT_TRUE(instala.waitForFinished(120000));
    ASSERT_EQ(instala.exitCode(), 0)
        << "build the termora, termora-diag and hostsim targets first:\n"
        << instala.readAllStandardError().toStdString();
    // an operator's session: a home of its own, no folder named
    ambiente.remove("TERMORA_PASTA");
    ambiente.remove("XDG_DATA_HOME");
    ambiente.insert("HOME", raiz.filePath("home"));
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
  }

  // The command line of the installed desktop entry, its program found in
  // the prefix's bin as the desktop finds it in /usr/bin.
  QStringList ComandoDoAtalho() const {
    QFile atalho(prefixo + "/share/applications/termora-vesk.desktop");
    if (!atalho.open(QIODevice::ReadOnly))
      return {};
    QStringList exec;
    for (const QString &linha : QString::fromUtf8(atalho.readAll()).split('\n'))
      if (linha.startsWith("Exec="))
        exec = linha.mid(5).split(' ', Qt::SkipEmptyParts);
    if (!exec.isEmpty())
      exec[0] = prefixo + "/bin/" + exec[0];
    return exec;
  }

  // Starts the program and waits until the first-start configuration is in
  // the folder (the window is up); the program is then stopped.
  ::testing::AssertionResult PrimeiroInicio(const QStringList &comando, const QString &pasta) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(comando.first(), comando.mid(1));
    const QString cfg = pasta + "/" + Configuracao::kArquivo;
    const bool chegou = QTest::qWaitFor(
        [&] { return QFile::exists(cfg) || p.state() == QProcess::NotRunning; }, 60000);
    const bool rodando = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished();
    if (!chegou || !rodando || !QFile::exists(cfg))
      return ::testing::AssertionFailure()
             << "no configuration in " << pasta.toStdString() << ": "
             << p.readAllStandardError().toStdString();
    TDataSet ds;
    if (!Configuracao::Carrega(pasta, ds))
      return ::testing::AssertionFailure() << "unreadable configuration";
    if (ds.FieldByName("VERSAO_MODULO").AsString() != Configuracao::kVersaoModulo)
      return ::testing::AssertionFailure() << "another version";
    if (!QFile::exists(pasta + "/PAGVIATRAVA.LCK"))
      return ::testing::AssertionFailure() << "no lock file in the folder";
    struct stat st {};
    if (::stat(QFile::encodeName(pasta).constData(), &st) != 0 || (st.st_mode & 0777) != 0700)
      return ::testing::AssertionFailure() << "folder not owner-only";
    return ::testing::AssertionSuccess();
  }

  // Nothing but the programs where they are installed.
  QStringList PastaDosProgramas() const {
    return QDir(prefixo + "/lib/termora-vesk")
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
};

} // namespace

TEST_F(Instalacao, AtalhoEOpcaoPastaAbremNaPastaDoOperador) {
  const QStringList comando = ComandoDoAtalho();
  ASSERT_FALSE(comando.isEmpty());
  EXPECT_TRUE(PrimeiroInicio(comando, raiz.filePath("home/.local/share/TermoraVesk")));
  EXPECT_TRUE(PrimeiroInicio({prefixo + "/lib/termora-vesk/termora", "--pasta",
                              raiz.filePath("outra/pasta")},
                             raiz.filePath("outra/pasta")));
  ambiente.insert("TERMORA_PASTA", raiz.filePath("pela-variavel"));
  EXPECT_TRUE(PrimeiroInicio(comando, raiz.filePath("pela-variavel")));
  EXPECT_EQ(PastaDosProgramas(), QStringList({"hostsim", "termora", "termora-diag"}));
}

TEST_F(Instalacao, PastaQueNaoPodeSerGravadaRecusadaAntesDeTudo) {
  QFile arquivo(raiz.filePath("arquivo"));
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.close();
  QProcess p;
  p.setProcessEnvironment(ambiente);
  p.start(prefixo + "/bin/termora-vesk", {"--pasta", raiz.filePath("arquivo/TermoraVesk")});
  // said on the standard error, then in a box the operator closes
  QString erros;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        erros += QString::fromUtf8(p.readAllStandardError());
        return erros.contains("não pode ser usada") || p.state() == QProcess::NotRunning;
      },
      60000));
  p.kill();
  p.waitForFinished();
  EXPECT_TRUE(erros.contains("A pasta do terminal " + raiz.filePath("arquivo/TermoraVesk") +
                             " não pode ser usada"))
      << erros.toStdString();
  EXPECT_FALSE(QDir(raiz.filePath("home")).exists());
}

TEST_F(Instalacao, CadaProgramaExplicaSeuUso) {
  struct Caso {
    const char *programa, *trecho;
  } casos[] = {
      {"termora-vesk", "--pasta"},
      {"termora-diag", "--pasta"},
      {"termora-hostsim", "--cenario"},
  };
  for (const Caso &c : casos) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(prefixo + "/bin/" + c.programa, {"--help"});
    ASSERT_TRUE(p.waitForFinished(60000)) << c.programa;
    EXPECT_EQ(p.exitCode(), 0) << c.programa;
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(c.trecho)) << c.programa;
  }
  QProcess versao;
  versao.setProcessEnvironment(ambiente);
  versao.start(prefixo + "/bin/termora-vesk", {"--version"});
  ASSERT_TRUE(versao.waitForFinished(60000));
  EXPECT_TRUE(QString::fromUtf8(versao.readAllStandardOutput()).contains(Configuracao::kVersaoModulo));
}
