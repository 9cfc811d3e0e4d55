// The PIN pad in the main window, with a pseudo-terminal standing in for the
// keypad: the pad made from the configuration, its keys taken as typed ones
// (a PIN typed on it completes the prompt), its display following the
// screen, a port that is not there, and a port changed in the configuration.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "BytesPinpad.h"
#include "HostMudo.h"
#include "ContextoTeste.h"
#include "JanelaTeste.h"
#include "PseudoTerminal.h"
#include "data/TfmPagviaConfiguracao.h"
#include "pinpad/TPagviaTerminal.h"

namespace {

using namespace bytes_pinpad;

const QByteArray kBoasVindasFrota =
    kLimpa + "\x8b" + Linha(0, "     FROTA      ") + Linha(1, "                ");

// A configuration naming a pad of the given model on the given port.
std::function<void(TDataSet &)> ComPinpad(const QString &tipo, const QString &porta,
                                          const QString &vel = QStringLiteral("9600")) {
  return [=](TDataSet &ds) {
    ds.FieldByName(QStringLiteral("BANDEIRA")).SetAsString(QStringLiteral("FROTA"));
    ds.FieldByName(QStringLiteral("TIPOTERMINAL")).SetAsString(tipo);
    ds.FieldByName(QStringLiteral("SRIALTERMINAL")).SetAsString(porta);
    ds.FieldByName(QStringLiteral("VELTERMINAL")).SetAsString(vel);
  };
}

// Rewrites one field of the terminal's configuration file.
void MudaConfiguracao(const QString &pasta, const QString &campo, const QString &valor) {
  TDataSet ds;
  ASSERT_TRUE(Configuracao::Carrega(pasta, ds));
  ds.Edit();
  ds.FieldByName(campo).SetAsString(valor);
  ds.Post();
  ASSERT_TRUE(Configuracao::Salva(pasta, ds));
}

// F3 (no password configured) and OK on the configuration dialog, after
// edita changed it.
void ConfiguraComOk(JanelaTeste &t, const std::function<void(TfmPagviaConfiguracao *)> &edita) {
  bool visto = false;
  QTimer relogio;
  relogio.setInterval(5);
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    auto *d = qobject_cast<TfmPagviaConfiguracao *>(QApplication::activeModalWidget());
    if (!d)
      return;
    relogio.stop();
    visto = true;
    edita(d);
    d->btOk()->click();
  });
  relogio.start();
  t.janela->TrataTeclaFuncao(114);
  EXPECT_TRUE(visto);
}

} // namespace

TEST(JanelaPinpad, TheModelNamedInAnyCaseMakesThePadAndNothingElseDoes) {
  const struct {
    const char *tipo;
    bool cria;
  } casos[] = {{"Keypadyd511ds", true},
               {"KEYPADYD511DS", true},
               {"keypadYD511DS", true},
               {"", false},
               {"Keypad", false}};
  for (const auto &c : casos) {
    PseudoTerminal pty;
    JanelaTeste t(ComPinpad(QString::fromLatin1(c.tipo), pty.Dispositivo()));
    EXPECT_EQ(t.janela->ptPagviaTerm != nullptr, c.cria) << c.tipo;
    EXPECT_TRUE(t.perguntas.isEmpty());
    if (c.cria) {
      // The welcome screen with the brand.
      EXPECT_TRUE(pty.Espera(kBoasVindasFrota)) << c.tipo;
      EXPECT_TRUE(t.janela->VerUsaTerminal(2060));
      EXPECT_FALSE(t.janela->VerUsaTerminal(2028));
      continue;
    }
    // Without a pad nothing reaches the line and no operation uses one.
    t.janela->MsgTerminal(QStringLiteral("Transacao:"), QString());
    t.janela->SolicitaSenhaTerminal();
    EXPECT_TRUE(pty.Le(1, 300).isEmpty()) << c.tipo;
    for (int m : {2027, 2060, 2063, 2065, 2066, 2067, 2075, 2078, 2079, 2080, 2028})
      EXPECT_FALSE(t.janela->VerUsaTerminal(m)) << m;
    t.janela->LimpaDadosTransacao();
    EXPECT_FALSE(t.janela->g_naopede_simnao);
  }
}

TEST(JanelaPinpad, APinTypedOnThePadCompletesThePrompt) {
  PseudoTerminal pty;
  JanelaTeste t(ComPinpad(QStringLiteral("Keypadyd511ds"), pty.Dispositivo()));
  ASSERT_TRUE(t.janela->ptPagviaTerm);
  t.Pede(3, 2060);
  EXPECT_TRUE(t.janela->g_naopede_simnao); // a pad is attached

  // The PIN request on the pad shows the amount.
  AlteraCaptura(*t.janela, [](TCapturaOperacao &c) { c.g_valor_compra = "123456"; });
  t.janela->SolicitaSenhaTerminal();
  ASSERT_TRUE(pty.Espera(QByteArray("\x82") + kLimpa + Linha(0, " VALOR 1.234,56 ") +
                         Linha(1, "DIGITE A SENHA  ")));

  // The cardholder types on the pad while the keyboard keeps working.
  pty.Tecla("12");
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.janela->CapturaOperacao().g_senha_cartao == "12"; }, 10000));
  t.Digita(QStringLiteral("3"));
  pty.Tecla("4\r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.mensagens.contains(2060); }, 10000));
  EXPECT_EQ(t.janela->CapturaOperacao().g_senha_cartao, "1234");
  EXPECT_EQ(t.mensagens.count(2060), 1);
  EXPECT_TRUE(pty.Espera(kLimpa)); // the Enter ended password mode on the pad

  // The texts of the queries and simulations.
  t.janela->g_tipo_comando = 2031;
  t.janela->SolicitaSenhaTerminal();
  EXPECT_TRUE(pty.Espera(QByteArray("\x82") + kLimpa + Linha(0, "CONSULTA SALDO P")));
  t.janela->MsgTerminal(QStringLiteral("Erro: Sem Conexao"), QString());
  EXPECT_TRUE(pty.Espera(kLimpa + Linha(0, "Erro: Sem Conexa") + Linha(1, "                ")));
}

TEST(JanelaPinpad, PadKeysDriveTheMenusAndTheMenusResetThePad) {
  PseudoTerminal pty;
  JanelaTeste t(ComPinpad(QStringLiteral("Keypadyd511ds"), pty.Dispositivo()));
  ASSERT_TRUE(pty.Espera(kBoasVindasFrota));
  pty.Tecla("3");
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.Titulo() == "OPERAÇÕES FINANCEIRAS"; }, 10000));
  EXPECT_TRUE(pty.Espera(kBoasVindasFrota)); // a menu brings the welcome screen back
  pty.Tecla("\x1b");
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.Titulo() == "MENU PRINCIPAL"; }, 10000));
  pty.Tecla("2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.Titulo() == "CONSULTA"; }, 10000));
  // A is F1: the main menu.
  pty.Tecla("A");
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.Titulo() == "MENU PRINCIPAL"; }, 10000));
  EXPECT_TRUE(t.janela->g_estado_menu.isEmpty());
}

TEST(JanelaPinpad, AMissingPortIsSaidOnceAndTheKeyboardWorks) {
  JanelaTeste t(ComPinpad(QStringLiteral("Keypadyd511ds"), QStringLiteral("/dev/nopinpad")));
  ASSERT_TRUE(t.janela->ptPagviaTerm);
  EXPECT_FALSE(t.janela->ptPagviaTerm->IsOpen());
  ASSERT_EQ(t.perguntas.size(), 1);
  EXPECT_TRUE(t.perguntas[0].startsWith(QStringLiteral("Erro: "))) << t.perguntas[0].toStdString();
  EXPECT_TRUE(t.perguntas[0].contains(QStringLiteral("/dev/nopinpad")));

  // Menus (which write to the pad) and keys go on without another word, and
  // the confirmations a pad would stand for are still asked.
  t.Digita(QStringLiteral("3"));
  EXPECT_EQ(t.Titulo(), "OPERAÇÕES FINANCEIRAS");
  EXPECT_FALSE(t.janela->g_naopede_simnao);
  t.Digita(QStringLiteral("\x1b"
                          "2"));
  EXPECT_EQ(t.Titulo(), "CONSULTA");
  QCoreApplication::processEvents();
  EXPECT_EQ(t.perguntas.size(), 1);
}

TEST(JanelaPinpad, ChangingThePortOrSpeedReopensThePad) {
  PseudoTerminal antigo, novo;
  JanelaTeste t(ComPinpad(QStringLiteral("Keypadyd511ds"), antigo.Dispositivo()));
  ASSERT_TRUE(antigo.Espera(kBoasVindasFrota));
  TPagviaTerminal *primeiro = t.janela->ptPagviaTerm;

  // Loading the same configuration again keeps the pad as it is.
  t.janela->CarregaConfiguracao();
  EXPECT_EQ(t.janela->ptPagviaTerm, primeiro);

  // The configuration names another port: the old one is cleared and
  // closed, the new one opened with the welcome screen.
  MudaConfiguracao(t.pasta.Caminho(), QStringLiteral("SRIALTERMINAL"), novo.Dispositivo());
  t.janela->CarregaConfiguracao();
  ASSERT_TRUE(t.janela->ptPagviaTerm);
  EXPECT_EQ(t.janela->ptPagviaTerm->Porta(), novo.Dispositivo());
  EXPECT_TRUE(antigo.Espera(kLimpa));
  EXPECT_TRUE(novo.Espera(kBoasVindasFrota));
  novo.Tecla("2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.Titulo() == "CONSULTA"; }, 10000));

  MudaConfiguracao(t.pasta.Caminho(), QStringLiteral("VELTERMINAL"), QStringLiteral("19200"));
  t.janela->CarregaConfiguracao();
  ASSERT_TRUE(t.janela->ptPagviaTerm);
  EXPECT_EQ(t.janela->ptPagviaTerm->Baud(), 19200);
  EXPECT_TRUE(t.janela->ptPagviaTerm->IsOpen());

  // No model any more: no pad.
  MudaConfiguracao(t.pasta.Caminho(), QStringLiteral("TIPOTERMINAL"), QString());
  t.janela->CarregaConfiguracao();
  EXPECT_EQ(t.janela->ptPagviaTerm, nullptr);
  EXPECT_TRUE(t.perguntas.isEmpty());
}

// While a host call waits, the pad's keys reach the window and start
// nothing, like every other key; they keep flowing, and afterwards the same
// key works.
TEST(JanelaPinpad, PadKeysDuringAHostCallWaitForIt) {
  PseudoTerminal pty;
  JanelaTeste t(ComPinpad(QStringLiteral("Keypadyd511ds"), pty.Dispositivo()));
  ASSERT_TRUE(pty.Espera(kBoasVindasFrota));

  // Counts the pad's key messages as they reach the window.
  struct Contador : QObject {
    int teclas = 0;
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == static_cast<QEvent::Type>(WM_POS_TECLA_PINPAD))
        ++teclas;
      return false;
    }
  } contador;
  t.janela->installEventFilter(&contador);

  HostMudo mudo;
  TLigacaoHost ligacao(t.pasta.Caminho());
  ligacao.DefineFonteConfiguracao([&] {
    TConfigLigacao c;
    c.g_ip1 = QStringLiteral("127.0.0.1");
    c.g_porta = QString::number(mudo.servidor.serverPort());
    c.g_nomehost = QStringLiteral("IHostPagviaServ");
    c.g_timeout = QStringLiteral("10");
    return c;
  });
  bool chegou = false;
  QString tituloDuranteChamada;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(TLigacaoHost::ChamadaEmCurso());
    pty.Tecla("2");
    // The key reaches the window while the call still waits, and waits too.
    chegou = QTest::qWaitFor([&] { return contador.teclas == 1; }, 8000);
    EXPECT_TRUE(TLigacaoHost::ChamadaEmCurso());
    tituloDuranteChamada = t.Titulo();
    qDeleteAll(mudo.conexoes);
    mudo.conexoes.clear();
    mudo.servidor.close();
  });
  TParametrosHost p;
  ligacao.ChamaHost(QStringLiteral("EchoTest"), p);
  EXPECT_TRUE(chegou);
  EXPECT_EQ(tituloDuranteChamada, "MENU PRINCIPAL");
  // Once the call is over the key is taken, once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.Titulo() == "CONSULTA"; }, 10000));
  EXPECT_EQ(contador.teclas, 1);
  t.janela->removeEventFilter(&contador);
}

// OK on the configuration dialog makes the pad again: a new brand reaches its
// display at once, and a pad that could not be opened is tried (and its
// failure said) again.
TEST(JanelaPinpad, OkOnTheConfigurationMakesThePadAgain) {
  PseudoTerminal pty;
  JanelaTeste t(ComPinpad(QStringLiteral("Keypadyd511ds"), pty.Dispositivo()));
  ASSERT_TRUE(pty.Espera(kBoasVindasFrota));
  ConfiguraComOk(t, [](TfmPagviaConfiguracao *d) { d->Edit("BANDEIRA")->setText("NORTE"); });
  EXPECT_TRUE(pty.Espera(kLimpa + "\x8b" + Linha(0, "     NORTE      ")));
  ASSERT_TRUE(t.janela->ptPagviaTerm);
  EXPECT_TRUE(t.janela->ptPagviaTerm->IsOpen());
  EXPECT_TRUE(t.perguntas.isEmpty());

  JanelaTeste sem(ComPinpad(QStringLiteral("Keypadyd511ds"), QStringLiteral("/dev/nopinpad")));
  ASSERT_EQ(sem.perguntas.size(), 1);
  ConfiguraComOk(sem, [](TfmPagviaConfiguracao *) {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return sem.perguntas.size() == 2; }, 10000));
  EXPECT_EQ(sem.perguntas[1], sem.perguntas[0]);
}
