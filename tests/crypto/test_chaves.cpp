// The keys settings file and the stored terminal password, in a temporary
// terminal folder.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <sys/stat.h>

#include "PastaTemp.h"
#include "crypto/SenhaTerminal.h"
#include "crypto/TChaves.h"

namespace {
const QString kArquivo = QStringLiteral("PAGVIACHAVES.INI");

unsigned modo(const QString &arquivo) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
  return st.st_mode & 0777;
}
} // namespace

TEST(TChaves, ArquivoOuEntradaAusenteDaOPadrao) {
  PastaTemp pasta;
  EXPECT_EQ(TChaves::Le(pasta.Caminho(), "CHAVE_PIN", "PADRAO01"), "PADRAO01");
  EXPECT_FALSE(pasta.Existe(kArquivo)); // reading never creates the file

  pasta.Escreve(kArquivo, "[Chaves]\r\nCHAVE_PIN=ABCD1234\r\nCHAVE_CARTAO=\r\n"
                          "[Outro]\r\nCHAVE_ACESSO=NAOEESTA\r\n");
  struct Caso {
    const char *nome;
    QByteArray esperado;
  };
  const Caso casos[] = {
      {"CHAVE_PIN", "ABCD1234"},    // the file overrides the default
      {"CHAVE_CARTAO", "PADRAO01"}, // an empty entry is no key
      {"CHAVE_ACESSO", "PADRAO01"}, // only [Chaves] counts
      {"SENHA_TERMINAL", "PADRAO01"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(TChaves::Le(pasta.Caminho(), c.nome, "PADRAO01"), c.esperado);
  }
}

TEST(TChaves, GravaSoParaODono) {
  PastaTemp pasta;
  const QByteArray acentuada("CH\xc7V\xc9,=;#", 9); // Windows-1252, INI specials
  ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), "CHAVE_PIN", "NOVA1234"));
  EXPECT_EQ(modo(pasta.Arquivo(kArquivo)), 0600u);
  ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), "CHAVE_CARTAO", acentuada));
  EXPECT_EQ(modo(pasta.Arquivo(kArquivo)), 0600u);

  EXPECT_EQ(TChaves::Le(pasta.Caminho(), "CHAVE_PIN", "PADRAO01"), "NOVA1234");
  EXPECT_EQ(TChaves::Le(pasta.Caminho(), "CHAVE_CARTAO", "PADRAO01"), acentuada);

  // a file someone left readable by all is made owner-only again
  QFile::setPermissions(pasta.Arquivo(kArquivo),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
  ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), "CHAVE_PIN", "OUTRA123"));
  EXPECT_EQ(modo(pasta.Arquivo(kArquivo)), 0600u);
  EXPECT_EQ(TChaves::Le(pasta.Caminho(), "CHAVE_PIN", "PADRAO01"), "OUTRA123");
  EXPECT_EQ(TChaves::Le(pasta.Caminho(), "CHAVE_CARTAO", "PADRAO01"), acentuada);

  EXPECT_FALSE(TChaves::Grava(pasta.Arquivo("nao-existe"), "CHAVE_PIN", "NOVA1234"));
}

TEST(SenhaTerminal, CifraComAChaveDoArquivo) {
  PastaTemp pasta;
  const QString dir = pasta.Caminho();
  EXPECT_EQ(SenhaTerminal::GetSenhaOpCriptoTransHex(dir, ""), "");
  EXPECT_EQ(SenhaTerminal::GetSenhaOpDecriptoTransHex(dir, ""), "");

  // without the keys file: the historical key, DES-ECB of "1234" and four zero bytes
  EXPECT_EQ(SenhaTerminal::GetSenhaOpCriptoTransHex(dir, "1234"), "C53C088B46A95993");
  EXPECT_EQ(SenhaTerminal::GetSenhaOpDecriptoTransHex(dir, "C53C088B46A95993"), "1234");

  const QString senhas[] = {"1", "12345678", "s\u00e9nh@\u00c7", "123456789"};
  for (const QString &s : senhas) {
    SCOPED_TRACE(s.toStdString());
    const QString h = SenhaTerminal::GetSenhaOpCriptoTransHex(dir, s);
    EXPECT_EQ(h.size(), (s.size() + 7) / 8 * 16);
    EXPECT_EQ(h, h.toUpper());
    EXPECT_EQ(SenhaTerminal::GetSenhaOpDecriptoTransHex(dir, h), s);
  }

  // a key in the file replaces the historical one
  ASSERT_TRUE(TChaves::Grava(dir, SenhaTerminal::kNomeChave, "NOVACHV1"));
  const QString h = SenhaTerminal::GetSenhaOpCriptoTransHex(dir, "1234");
  EXPECT_EQ(h.size(), 16);
  EXPECT_NE(h, "C53C088B46A95993");
  EXPECT_EQ(SenhaTerminal::GetSenhaOpDecriptoTransHex(dir, h), "1234");
  EXPECT_NE(SenhaTerminal::GetSenhaOpDecriptoTransHex(dir, "C53C088B46A95993"), "1234");

  // text that is not a stored password decrypts to something, without error
  SenhaTerminal::GetSenhaOpDecriptoTransHex(dir, "n\u00e3o \u00e9 hex");
}
