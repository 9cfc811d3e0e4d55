// Which terminal folder a program takes (--pasta, TERMORA_PASTA, its own) and
// whether it can: a missing folder is made owner-only, one that cannot be
// written is refused with the reason.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "PastaTemp.h"
#include "data/PastaTerminal.h"

namespace {

struct VariavelDeTeste {
  QByteArray antes = qgetenv("TERMORA_PASTA");
  bool havia = qEnvironmentVariableIsSet("TERMORA_PASTA");
  explicit VariavelDeTeste(const QByteArray &valor) {
    if (valor.isNull())
      qunsetenv("TERMORA_PASTA");
    else
      qputenv("TERMORA_PASTA", valor);
  }
  ~VariavelDeTeste() {
    if (havia)
      qputenv("TERMORA_PASTA", antes);
    else
      qunsetenv("TERMORA_PASTA");
  }
};

} // namespace

TEST(PastaTerminal, OpcaoVenceVariavelQueVencePastaDoPrograma) {
  const QString aqui = QDir::currentPath();
  struct Caso {
    const char *opcao, *variavel, *esperada;
  } casos[] = {
      {"/srv/a", "/srv/b", "/srv/a"},
      {"", "/srv/b", "/srv/b"},
      {"", nullptr, "/opt/programa"},
      {"", "", "/opt/programa"},
      {"/srv/a/../c/", nullptr, "/srv/c"},
  };
  for (const Caso &c : casos) {
    VariavelDeTeste v(c.variavel ? QByteArray(c.variavel) : QByteArray());
    EXPECT_EQ(PastaTerminal::Escolhe(c.opcao, "/opt/programa"), c.esperada) << c.opcao;
  }
  // a relative name is taken from where the program was started
  VariavelDeTeste v("rel/pasta");
  EXPECT_EQ(PastaTerminal::Escolhe("", "/opt/programa"), aqui + "/rel/pasta");
}

TEST(PastaTerminal, PastaQueFaltaECriadaSoParaODono) {
  PastaTemp raiz;
  const QString pasta = raiz.Arquivo("home/operador/.local/share/TermoraVesk");
  QString erro;
  ASSERT_TRUE(PastaTerminal::Prepara(pasta, &erro)) << erro.toStdString();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(pasta).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // the check leaves nothing behind; a second call takes the folder as it is
  EXPECT_TRUE(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .isEmpty());
  EXPECT_TRUE(PastaTerminal::Prepara(pasta, &erro));
}

TEST(PastaTerminal, PastaInutilizavelRecusadaComOMotivo) {
  PastaTemp raiz;
  raiz.Escreve("arquivo", "x");
  struct Caso {
    QString pasta, motivo;
  } casos[] = {
      {raiz.Arquivo("arquivo"), "não é uma pasta"},
      // no one, the superuser included, makes a folder under a file
      {raiz.Arquivo("arquivo/TermoraVesk"), "não foi possível criar"},
      {raiz.Arquivo("arquivo/a/b"), "não foi possível criar"},
  };
  for (const Caso &c : casos) {
    QString erro;
    EXPECT_FALSE(PastaTerminal::Prepara(c.pasta, &erro)) << c.pasta.toStdString();
    EXPECT_TRUE(erro.contains("A pasta do terminal " + c.pasta + " não pode ser usada"))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(c.motivo)) << erro.toStdString();
  }
  // a folder without write permission, where permissions refuse
  const QString semEscrita = raiz.Arquivo("so-leitura");
  ASSERT_TRUE(QDir().mkdir(semEscrita));
  ::chmod(QFile::encodeName(semEscrita).constData(), 0500);
  if (::access(QFile::encodeName(semEscrita).constData(), W_OK) != 0) {
    QString erro;
    EXPECT_FALSE(PastaTerminal::Prepara(semEscrita, &erro));
    EXPECT_TRUE(erro.contains("não é possível gravar nela")) << erro.toStdString();
  }
  ::chmod(QFile::encodeName(semEscrita).constData(), 0700);
}
