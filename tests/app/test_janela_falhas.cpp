// The main window when its configuration cannot be written or read.
#include <QFileInfo>
#include <gtest/gtest.h>

#include "JanelaTeste.h"

// A terminal folder that is a plain file: nothing can be written under it.
// The version stamped at start stays in memory and the window shows it.
TEST(JanelaPastaSemEscrita, VersionStaysInMemoryWhenTheSaveFails) {
  PastaTemp temp;
  temp.Escreve("nao_e_pasta", "x");
  TfmApl::DefineRespostaCaixa([](const QString &, const QString &, int) { return IDNO; });
  {
    TfmTermoraVesk janela(temp.Arquivo("nao_e_pasta"));
    janela.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela.windowTitle(), QString::fromUtf8("Termora Versão 1.1.3 - 05/07/2023"));
    ASSERT_TRUE(janela.Cfg().Active());
    EXPECT_EQ(janela.Cfg().RecordCount(), 1);
    EXPECT_EQ(janela.Cfg().FieldByName("VERSAO_MODULO").AsString(), "1.1.3");
    EXPECT_EQ(janela.edMenu->toPlainText().split('\n').value(0).trimmed(), "MENU PRINCIPAL");
  }
  TfmApl::DefineRespostaCaixa({});
}

// A configuration file that is there but cannot be read (here a link to a
// file whose reading fails) is neither replaced by the version stamps nor
// by anything else; the window starts with empty merchant data.
TEST(JanelaConfiguracaoIlegivel, IsNotOverwritten) {
  PastaTemp temp;
  const QString cfg = temp.Arquivo("PAGVIACONFIG.CFG");
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), cfg));
  {
    TDataSet ds;
    ASSERT_FALSE(Configuracao::Carrega(temp.Caminho(), ds)) << "the fixture must fail to read";
  }
  TfmApl::DefineRespostaCaixa([](const QString &, const QString &, int) { return IDNO; });
  {
    TfmTermoraVesk janela(temp.Caminho());
    janela.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(janela.edRazaoSocial->text().isEmpty());
    EXPECT_EQ(janela.edMenu->toPlainText().split('\n').value(0).trimmed(), "MENU PRINCIPAL");
  }
  TfmApl::DefineRespostaCaixa({});
  EXPECT_EQ(QFileInfo(cfg).symLinkTarget(), QStringLiteral("/proc/self/mem"));
}
