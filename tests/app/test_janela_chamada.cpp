// While a host call waits for its answer, keys reach nothing yet: a PIN pad
// key posted during the call does not move the menu while the call runs and is
// delivered, once, when it ends; function keys wait too.
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "HostMudo.h"
#include "JanelaTeste.h"
#include "app/TMensagemJanela.h"
#include "host/HostPagviaServ.h"

TEST(JanelaChamada, KeysWaitWhileAHostCallRuns) {
  JanelaTeste t;
  ASSERT_TRUE(t.janela->g_estado_menu.isEmpty());

  HostMudo mudo;
  TLigacaoHost ligacao(t.pasta.Caminho());
  mudo.Liga(ligacao);
  QString estadoDuranteAChamada = QStringLiteral("?");
  QTimer::singleShot(200, [&] {
    EXPECT_TRUE(TLigacaoHost::ChamadaEmCurso());
    // "2" (Consulta) from the PIN pad, delivered while the call waits
    TMensagemJanela::Posta(t.janela.get(), WM_POS_TECLA_PINPAD, '2');
    QTimer::singleShot(100, [&] { estadoDuranteAChamada = t.janela->g_estado_menu; });
  });
  TParametrosHost p;
  EXPECT_EQ(ligacao.ChamaHost(QStringLiteral("EchoTest"), p), -1);
  EXPECT_EQ(estadoDuranteAChamada, QString());

  // the key that waited is delivered once the call is over, and only once
  EXPECT_TRUE(QTest::qWaitFor([&] { return t.janela->g_estado_menu == "2"; }, 5000));
  EXPECT_EQ(t.Titulo(), "CONSULTA");
}

// F1, F2 and F3, typed or clicked, wait like every other key: F1 would
// otherwise clear the values of the transaction whose call is under way.
TEST(JanelaChamadaFuncao, FunctionKeysWaitWhileAHostCallRuns) {
  JanelaTeste t;
  t.Digita("2");
  ASSERT_EQ(t.Titulo(), "CONSULTA");

  HostMudo mudo;
  TLigacaoHost ligacao(t.pasta.Caminho());
  mudo.Liga(ligacao);

  QStringList titulosDuranteAChamada;
  QTimer::singleShot(200, [&] {
    EXPECT_TRUE(TLigacaoHost::ChamadaEmCurso());
    QTest::keyClick(t.Alvo(), Qt::Key_F1);
    titulosDuranteAChamada << t.Titulo();
    QTest::mouseClick(t.janela->btTecla_F1, Qt::LeftButton);
    titulosDuranteAChamada << t.Titulo();
  });
  TParametrosHost p;
  EXPECT_EQ(ligacao.ChamaHost(QStringLiteral("EchoTest"), p), -1);
  EXPECT_EQ(titulosDuranteAChamada, (QStringList{"CONSULTA", "CONSULTA"}));

  // After the call the keys that waited are delivered: F1 leads to the menu.
  EXPECT_TRUE(QTest::qWaitFor([&] { return t.Titulo() == "MENU PRINCIPAL"; }, 5000));
  t.Digita("2");
  QTest::mouseClick(t.janela->btTecla_F1, Qt::LeftButton);
  EXPECT_EQ(t.Titulo(), "MENU PRINCIPAL");
}

