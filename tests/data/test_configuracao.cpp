// The configuration record: its file, the NSU issue and the stored password.
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "crypto/TChaves.h"
#include "data/Configuracao.h"

// The checks go by position, so inserting or reordering a field in Campos() shifts these indexes
// and the file order they stand for.
TEST(Configuracao, RecordHasThirtyFieldsInFileOrder) {
  const auto &c = Configuracao::Campos();
  ASSERT_EQ(c.size(), 30);
  EXPECT_EQ(c.first().nome, "BANDEIRA");
  EXPECT_EQ(c[16].nome, "NSU");
  EXPECT_EQ(c[26].tipo, TTipoCampo::Memo);
  EXPECT_EQ(c.last().nome, "DESATIVA_DOWNLOAD");
}

// Empty, non-numeric or zero text restarts at 1, blanks around the number are tolerated (" 7 "
// gives 8), and 999999 wraps back to 1.
TEST(Configuracao, NextNsu) {
  const struct {
    const char *atual;
    int proximo;
  } casos[] = {{"", 1}, {"abc", 1}, {"0", 1}, {"1", 2}, {"41", 42}, {"999998", 999999},
               {"999999", 1}, {" 7 ", 8}};
  for (const auto &c : casos)
    EXPECT_EQ(Configuracao::ProximoNsu(c.atual), c.proximo) << c.atual;
}

// The NSU is issued on a freshly read copy and the rewrite keeps every other field.
TEST(Configuracao, IssuingAnNsuKeepsEveryOtherField) {
  PastaTemp pasta;
  TDataSet cfg;
  Configuracao::PreparaDataSet(cfg);
  cfg.Edit();
  const QString imagem = QString(146, 'i') + ".BMP";
  cfg.FieldByName("BANDEIRA_IMAGEM").SetAsString(imagem);
  cfg.FieldByName("DESATIVA_DOWNLOAD").SetAsString("1");
  cfg.FieldByName("IMAGEMB64").SetAsString("QUJD");
  // Starting at 999999 makes the first issue go through the wrap to 000001.
  cfg.FieldByName("NSU").SetAsInteger(999999);
  ASSERT_TRUE(Configuracao::Salva(pasta.Caminho(), cfg));

  bool ok = false;
  // EmiteNsu returns the number padded to six digits and reports success through the optional ok
  // pointer.
  EXPECT_EQ(Configuracao::EmiteNsu(pasta.Caminho(), &ok), "000001");
  EXPECT_TRUE(ok);
  // (empty integer fields were read back as 0 by the first issue)
  const QByteArray antes = pasta.Le(Configuracao::kArquivo);
  EXPECT_EQ(Configuracao::EmiteNsu(pasta.Caminho()), "000002");

  TDataSet lido;
  ASSERT_TRUE(Configuracao::Carrega(pasta.Caminho(), lido));
  EXPECT_EQ(lido.FieldByName("BANDEIRA_IMAGEM").AsString(), imagem);
  EXPECT_EQ(lido.FieldByName("DESATIVA_DOWNLOAD").AsString(), "1");
  EXPECT_EQ(lido.FieldByName("IMAGEMB64").AsString(), "QUJD");
  EXPECT_EQ(lido.FieldByName("NSU").AsInteger(), 2);
  // Only the NSU line changed.
  QList<QByteArray> a = antes.split('\n'), d = pasta.Le(Configuracao::kArquivo).split('\n');
  // The line count must match, so the rewrite neither adds nor drops a field.
  ASSERT_EQ(a.size(), d.size());
  for (int i = 0; i < a.size(); ++i)
    if (!a[i].contains("NSU "))
      EXPECT_EQ(a[i], d[i]);

  // A holder's older copy does not bring the NSU back: the next issue re-reads the file.
  EXPECT_EQ(Configuracao::EmiteNsu(pasta.Caminho()), "000003");
}

// With no file at all, the issue still succeeds and creates a record whose NSU is 1.
TEST(Configuracao, NsuFromAnEmptyFolderStartsAtOne) {
  PastaTemp pasta;
  EXPECT_EQ(Configuracao::EmiteNsu(pasta.Caminho()), "000001");
  TDataSet lido;
  ASSERT_TRUE(Configuracao::Carrega(pasta.Caminho(), lido));
  EXPECT_EQ(lido.FieldByName("NSU").AsInteger(), 1);
}

TEST(Configuracao, StoredPasswordRoundTrips) {
  PastaTemp pasta;
  for (const QString senha : {QString(), QString("1"), QString("abc123"), QString("12345678")}) {
    TDataSet cfg;
    Configuracao::PreparaDataSet(cfg);
    Configuracao::CriptoSenhaOp(pasta.Caminho(), senha, cfg);
    const QString guardada = cfg.FieldByName("SENHA").AsString();
    // Every non-empty password here (1 to 8 characters) is stored as 16 characters, and an empty
    // one stays empty.
    EXPECT_EQ(guardada.size(), senha.isEmpty() ? 0 : 16) << senha.toStdString();
    if (!senha.isEmpty())
      EXPECT_NE(guardada, senha);
    ASSERT_TRUE(Configuracao::Salva(pasta.Caminho(), cfg));
    // The !isEmpty() term stops the empty password from failing this check, because every line
    // ends in CRLF.
    EXPECT_FALSE(pasta.Le(Configuracao::kArquivo).contains(senha.toLatin1() + "\r\n") &&
                 !senha.isEmpty());
    TDataSet lido;
    ASSERT_TRUE(Configuracao::Carrega(pasta.Caminho(), lido));
    Configuracao::DecriptoSenhaOp(pasta.Caminho(), lido);
    EXPECT_EQ(lido.FieldByName("SENHA").AsString(), senha);
  }
}

// The key comes from the SENHA_TERMINAL entry of the keys file once it is written, so the same
// password enciphers differently, and DecriptoSenhaOp reads the same file to recover it.
TEST(Configuracao, PasswordKeyComesFromTheKeysFile) {
  PastaTemp pasta;
  TDataSet cfg;
  Configuracao::PreparaDataSet(cfg);
  Configuracao::CriptoSenhaOp(pasta.Caminho(), "segredo", cfg);
  const QString comPadrao = cfg.FieldByName("SENHA").AsString();
  ASSERT_TRUE(TChaves::Grava(pasta.Caminho(), "SENHA_TERMINAL", "OUTRACHV"));
  Configuracao::CriptoSenhaOp(pasta.Caminho(), "segredo", cfg);
  EXPECT_NE(cfg.FieldByName("SENHA").AsString(), comPadrao);
  Configuracao::DecriptoSenhaOp(pasta.Caminho(), cfg);
  EXPECT_EQ(cfg.FieldByName("SENHA").AsString(), "segredo");
}
