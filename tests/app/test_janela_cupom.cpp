// The main window's receipt pane: the window hands its printing settings to
// the receipt side, and its "Imprimir" button prints what the pane shows.
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include "JanelaTeste.h"
#include "TextoPdf.h"
#include "app/TCupomTela.h"

// The brand and the manual setting reach the receipt side through g_cupom->Configuracao(). A
// receipt set directly on g_cupom is then shown in the pane and, when the button is clicked,
// printed to a PDF.
TEST(JanelaCupom, PrintButtonPrintsTheReceiptShownInThePane) {
  JanelaTeste t([](TDataSet &cfg) {
    cfg.FieldByName("BANDEIRA").SetAsString("CARTAO VESK");
    cfg.FieldByName("IMPRESSORA_CUPTELA").SetAsInteger(1);
    cfg.FieldByName("IMPRESSORA_MANUAL").SetAsInteger(1);
  });
  TfmTermoraVesk &w = *t.janela;
  ASSERT_TRUE(w.g_cupom);
  EXPECT_EQ(w.g_cupom->Configuracao().g_bandeira, "CARTAO VESK");
  EXPECT_EQ(w.g_cupom->Configuracao().g_impressora_manual, 1);
  EXPECT_TRUE(w.btImprimirCupom->isVisible());

  QStringList trabalhos;
  w.g_cupom->DefineFabricaImpressora([&](const QString &) {
    // Each job gets its own numbered PDF (job1.pdf first), so the list size equals the number of
    // print jobs.
    trabalhos << t.pasta.Arquivo(QStringLiteral("job%1.pdf").arg(trabalhos.size() + 1));
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(trabalhos.last());
    return p;
  });
  w.g_cupom->g_strcupom = QStringLiteral("VENDA CREDITO@VALOR: 10,50@|VIA CLIENTE@");
  w.g_cupom->g_terminal = QStringLiteral("00000001");
  w.g_cupom->g_nsu = QStringLiteral("000007");
  w.g_cupom->g_data_tr = QStringLiteral("12122026");
  w.g_cupom->g_hora_tr = QStringLiteral("140305");
  // SeparaViasCupom splits at '|' before printing, so only the first copy reaches the pane and
  // "VIA CLIENTE" stays out.
  w.g_cupom->SeparaViasCupom();
  w.g_cupom->ImprimirCupom(1, QString());
  const QString painel = w.Editor->toPlainText();
  EXPECT_TRUE(painel.contains("CARTAO VESK"));
  EXPECT_TRUE(painel.contains("VENDA CREDITO"));
  EXPECT_FALSE(painel.contains("VIA CLIENTE"));

  w.btImprimirCupom->click();
  ASSERT_EQ(trabalhos.size(), 1);
  const QString pdf = TextoPdf(trabalhos.first());
  // The PDF text must hold the brand, the sale line and the amount in that order, as the pane
  // shows them.
  const qsizetype marca = pdf.indexOf("CARTAO VESK");
  const qsizetype venda = pdf.indexOf("VENDA CREDITO");
  const qsizetype valor = pdf.indexOf("VALOR: 10,50");
  EXPECT_GE(marca, 0);
  EXPECT_GT(venda, marca);
  EXPECT_GT(valor, venda);
}

// With IMPRESSORA_CUPTELA 0, the receipt settings get manual printing off even though the file
// asks for 1, and the button stays hidden.
TEST(JanelaCupom, WithoutThePaneManualPrintingIsOff) {
  JanelaTeste t([](TDataSet &cfg) {
    cfg.FieldByName("IMPRESSORA_CUPTELA").SetAsInteger(0);
    cfg.FieldByName("IMPRESSORA_MANUAL").SetAsInteger(1);
  });
  EXPECT_EQ(t.janela->g_cupom->Configuracao().g_impressora_manual, 0);
  EXPECT_FALSE(t.janela->btImprimirCupom->isVisible());
}
