// The settings file of the sales software's interfaces: off without it, the
// token made once and kept owner-only, the other lines left as they were.
#include <QFile>
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "integracao/TConfigIntegracao.h"

// Carrega on an empty folder succeeds with the integration off and creates no file; a file with
// PORTA_HTTP=0 is also off and gets no TOKEN line written into it.
TEST(ConfigIntegracao, WithoutTheFileOrWithBothOffNothingIsOnAndNothingWritten) {
  PastaTemp pasta;
  TConfigIntegracao cfg;
  QString erro;
  ASSERT_TRUE(TConfigIntegracao::Carrega(pasta.Caminho(), cfg, &erro));
  EXPECT_FALSE(cfg.Ativa());
  EXPECT_FALSE(pasta.Existe(TConfigIntegracao::kNomeArquivo));
  pasta.Escreve(TConfigIntegracao::kNomeArquivo, "[Integracao]\r\nPORTA_HTTP=0\r\n");
  ASSERT_TRUE(TConfigIntegracao::Carrega(pasta.Caminho(), cfg, &erro));
  EXPECT_FALSE(cfg.Ativa());
  EXPECT_TRUE(cfg.token.isEmpty());
  EXPECT_FALSE(pasta.Le(TConfigIntegracao::kNomeArquivo).contains("TOKEN"));
}

TEST(ConfigIntegracao, TokenIsMadeOnceOwnerOnlyAndTheRestKept) {
  PastaTemp pasta;
  pasta.Escreve(TConfigIntegracao::kNomeArquivo,
                "; a comment\r\n[Integracao]\r\nPORTA_HTTP=8088\r\nPASTA_ARQUIVOS=troca\r\n"
                "PRAZO_CONFIRMACAO_MIN=0.5\r\n");
  // Others may read the file beforehand, so the permission checks below show that Carrega narrows
  // it to the owner.
  QFile::setPermissions(pasta.Arquivo(TConfigIntegracao::kNomeArquivo),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  TConfigIntegracao cfg;
  QString erro;
  ASSERT_TRUE(TConfigIntegracao::Carrega(pasta.Caminho(), cfg, &erro)) << erro.toStdString();
  EXPECT_EQ(cfg.portaHttp, 8088);
  // A relative PASTA_ARQUIVOS is resolved inside the settings folder.
  EXPECT_EQ(cfg.pastaArquivos, pasta.Arquivo("troca"));
  // The deadline is given in minutes and may be a fraction: 0.5 times 60000 gives 30000 ms.
  EXPECT_EQ(cfg.prazoMs, 30000);
  ASSERT_EQ(cfg.token.size(), 64);
  // The token is 64 hex digits, 32 bytes, and a hex round trip that returns it unchanged shows its
  // digits are all lowercase.
  EXPECT_EQ(QByteArray::fromHex(cfg.token).toHex(), cfg.token);
  const QByteArray texto = pasta.Le(TConfigIntegracao::kNomeArquivo);
  EXPECT_TRUE(texto.contains("; a comment\r\n"));
  EXPECT_TRUE(texto.contains("PASTA_ARQUIVOS=troca\r\n"));
  EXPECT_TRUE(texto.contains("TOKEN=" + cfg.token + "\r\n"));
  const QFile::Permissions p = QFile::permissions(pasta.Arquivo(TConfigIntegracao::kNomeArquivo));
  EXPECT_TRUE(p.testFlag(QFile::ReadOwner));
  EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

  // A second load into a fresh object reads the stored token instead of making a new one, and the
  // file keeps a single TOKEN line.
  TConfigIntegracao outra;
  ASSERT_TRUE(TConfigIntegracao::Carrega(pasta.Caminho(), outra, &erro));
  EXPECT_EQ(outra.token, cfg.token);
  EXPECT_EQ(pasta.Le(TConfigIntegracao::kNomeArquivo).count("TOKEN="), 1);
}
