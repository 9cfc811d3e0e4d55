// A debit sale whose PIN is typed on the PIN pad, end to end: the real main
// window with a pseudo-terminal standing in for the pad and the simulated
// host on loopback. The pad is asked for the PIN, its keys complete the
// prompt, no confirmation is asked, the host checks the enciphered PIN and
// the outcome reaches the pad's display; a pad whose port cannot be opened
// takes no PIN and the confirmation is asked; a pad unplugged gives way to
// the keyboard and is taken up again when plugged back.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BytesPinpad.h"
#include "CenarioVendas.h"
#include "JanelaHost.h"
#include "PseudoTerminal.h"
#include "fleet/TfmPagviaVendaFrota.h"
#include "host/HostPagviaServ.h"
#include "pinpad/TPagviaTerminal.h"

namespace {

using namespace bytes_pinpad;

const QByteArray kBoasVindas =
    kLimpa + "\x8b" + Linha(0, " BANDEIRA TESTE ") + Linha(1, "                ");

const QString kCartao = QString::fromLatin1(terminal_teste::kCartao);
const QString kPin = QString::fromLatin1(terminal_teste::kPin);

// Counts the dialogue messages the window receives, by number.
struct Contador : QObject {
  QHash<int, int> vistas;
  bool eventFilter(QObject *, QEvent *e) override {
    ++vistas[static_cast<int>(e->type())];
    return false;
  }
};

class PinpadVenda : public JanelaHost {
protected:
  PseudoTerminal pad;
  Contador contador;

  void AbreCom(const QString &porta) {
    // The sales scenario has the amount that never gets an answer.
    QString erro;
    ASSERT_TRUE(host.CarregaCenario(cenario_vendas::Cenario(), &erro)) << erro.toStdString();
    Configura({{"TIPOTERMINAL", "Keypadyd511ds"},
               {"SRIALTERMINAL", porta},
               {"VELTERMINAL", "9600"},
               {"TIMEOUT", "3"}});
    Abre();
    janela->installEventFilter(&contador);
    ASSERT_EQ(janela->ptPagviaTrans->AberturaTerminal(), 0);
    host.LimpaRequisicoes();
  }
  void TearDown() override {
    if (janela)
      janela->removeEventFilter(&contador);
    JanelaHost::TearDown();
  }
  bool EsperaTexto(const QString &parte) {
    return QTest::qWaitFor([&] { return Painel().join("\n").contains(parte); }, 15000);
  }
  // From the menu "OPERAÇÕES FINANCEIRAS" to the PIN prompt of a debit sale
  // of the amount (in cents).
  void AteSenha(const QString &valor = QStringLiteral("1000")) {
    for (const auto &[tipocap, teclas] :
         {std::pair{1, kCartao + "\r"}, std::pair{2, QStringLiteral("2")},
          std::pair{6, valor + "\r"}}) {
      ASSERT_TRUE(EsperaPrompt(tipocap)) << tipocap << Painel().join("\n").toStdString();
      Digita(teclas);
    }
    ASSERT_TRUE(EsperaPrompt(3)) << Painel().join("\n").toStdString();
  }
  // At the PIN prompt with no pad to stand for the confirmation: the PIN
  // typed on the keyboard, the confirmation asked (nothing sent before it),
  // then the sale approved.
  void PinDoTecladoEConfirmacao() {
    Digita(kPin + "\r");
    ASSERT_TRUE(EsperaPrompt(9)) << Painel().join("\n").toStdString();
    EXPECT_TRUE(PainelTem("Confirma Transação ?"));
    EXPECT_TRUE(Requisicoes("VendaDebito").isEmpty());
    Digita("1");
    ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
    ASSERT_EQ(Requisicoes("VendaDebito").size(), 1);
  }
};

} // namespace

TEST_F(PinpadVenda, APinTypedOnThePadMakesTheSaleWithoutTheConfirmation) {
  ASSERT_TRUE(pad.Valido());
  AbreCom(pad.Dispositivo());
  ASSERT_TRUE(pad.Espera(kBoasVindas));
  ASSERT_TRUE(janela->ptPagviaTerm && janela->ptPagviaTerm->IsOpen());

  // The sale approved with the right PIN, refused with a wrong one, left
  // without an answer; each outcome on the pad's display, then the menu and
  // the welcome screen.
  const struct {
    const char *pin;
    const char *valor;
    QString tela;
    QByteArray pedido, display;
  } casos[] = {
      {terminal_teste::kPin, "1000", "Transação:TRANSACAO APROVADA", "  VALOR 10,00   ",
       Mostra("Transacao:TRANSA")},
      {"9999", "1000", "Erro: SENHA INVALIDA", "  VALOR 10,00   ", Mostra("Transacao:NEGADA")},
      {terminal_teste::kPin, cenario_vendas::kValorSemResposta,
       "Erro: " + HostPagviaServ::kTextoErroConexao, "  VALOR 10,91   ",
       Mostra("Erro: Sem Conexa")},
  };
  Digita("3");
  for (const auto &c : casos) {
    host.LimpaRequisicoes();
    contador.vistas.clear();
    Digita("1");
    ASSERT_EQ(Titulo(), "VENDA");
    AteSenha(QString::fromLatin1(c.valor));
    // The pad is asked for the PIN, showing the amount.
    ASSERT_TRUE(pad.Espera("\x82" + Mostra(c.pedido, "DIGITE A SENHA  "))) << c.pin;
    // The cardholder types it on the pad: the keys fill the prompt and the
    // Enter confirms it (and ends password mode on the pad).
    pad.Tecla(QByteArray(c.pin) + "\r");
    ASSERT_TRUE(pad.Espera(Mostra("Em Transacao..  ", "Aguarde....     "))) << c.pin;
    ASSERT_TRUE(EsperaTexto(c.tela)) << Painel().join("\n").toStdString();
    EXPECT_TRUE(pad.Espera(c.display)) << c.pin;
    EXPECT_EQ(janela->CapturaOperacao().g_senha_cartao, QString::fromLatin1(c.pin));

    // The PIN on the pad stood for the confirmation: none was asked.
    EXPECT_EQ(contador.vistas.value(WM_POS_CONFIRMA_TRANSACAO), 0);
    EXPECT_EQ(contador.vistas.value(WM_POS_DIGITE_SENHA), 1);
    EXPECT_TRUE(janela->CapturaOperacao().g_simnao.isEmpty());

    // The host got one sale, with the PIN (enciphered: the simulated host
    // deciphers it to check it against the card's).
    const auto venda = Requisicoes("VendaDebito");
    ASSERT_EQ(venda.size(), 1);
    EXPECT_EQ(Param(venda[0], "p_cartao"), kCartao);
    EXPECT_EQ(Param(venda[0], "p_valor"), c.valor);
    EXPECT_EQ(Param(venda[0], "p_senha"), "***");

    // Back to the menu, and the pad to its welcome screen.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Titulo() == "OPERAÇÕES FINANCEIRAS" && janela->g_tipo_comando == 0; }, 15000));
    EXPECT_TRUE(pad.Espera(kBoasVindas)) << c.pin;
  }
  EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join("\n").toStdString();
}

TEST_F(PinpadVenda, APadWhosePortCannotBeOpenedTakesNoPinAndTheConfirmationIsAsked) {
  AbreCom(QStringLiteral("/dev/nopinpad"));
  ASSERT_TRUE(janela->ptPagviaTerm);
  EXPECT_FALSE(janela->ptPagviaTerm->IsOpen());
  ASSERT_TRUE(QTest::qWaitFor([&] { return perguntas.size() == 1; }, 10000));

  Digita("31");
  AteSenha();
  ASSERT_NO_FATAL_FAILURE(PinDoTecladoEConfirmacao());
  EXPECT_EQ(contador.vistas.value(WM_POS_CONFIRMA_TRANSACAO), 1);
  // Nothing more was said about the pad.
  EXPECT_EQ(perguntas.size(), 1);
}

// The fleet sale asks the pad for the PIN too (showing the dialog's total);
// a refusal after its host call reaches the pad instead of leaving it on the
// in-progress text.
TEST_F(PinpadVenda, TheFleetSaleAsksThePadAndItsRefusalReachesIt) {
  AbreCom(pad.Dispositivo());
  ASSERT_TRUE(pad.Espera(kBoasVindas));
  resposta = IDNO; // "Deseja lançar novo produto ?": no, the sale is complete
  QTimer relogio;
  relogio.setInterval(20);
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    auto *fm = qobject_cast<TfmPagviaVendaFrota *>(QApplication::activeModalWidget());
    if (!fm)
      return;
    relogio.stop();
    QTest::keyClicks(fm->edPlaca, "abc1d23");
    QTest::keyClicks(fm->edHodometro, "154300");
    fm->cbGrupo->setCurrentIndex(0);
    fm->cbProduto->setCurrentIndex(0);
    QTest::keyClicks(fm->edCombQtd, "45000");
    QTest::keyClicks(fm->edCombValor, "5990");
    QTest::keyClick(fm->btInserirLista, Qt::Key_Space);
  });
  relogio.start();
  Digita("31");
  ASSERT_TRUE(EsperaPrompt(1));
  Digita(QString::fromLatin1(cenario_vendas::kCartaoFrota) + "\r");
  ASSERT_TRUE(EsperaPrompt(3)) << Painel().join("\n").toStdString();
  EXPECT_EQ(Titulo(), "VENDA FROTA");
  ASSERT_TRUE(pad.Espera("\x82" + Mostra("  VALOR 269,55  ", "DIGITE A SENHA  ")));
  pad.Tecla("9999\r"); // not the card's PIN
  // The fleet sale always asks its confirmation.
  ASSERT_TRUE(EsperaPrompt(9)) << Painel().join("\n").toStdString();
  Digita("1");
  ASSERT_TRUE(pad.Espera(Mostra("Em Transacao..  ", "Aguarde....     ")));
  ASSERT_TRUE(EsperaTexto("Erro: SENHA INVALIDA")) << Painel().join("\n").toStdString();
  EXPECT_TRUE(pad.Espera(Mostra("Transacao:NEGADA")));
  ASSERT_EQ(Requisicoes("VendaFrota").size(), 1);
  EXPECT_EQ(Param(Requisicoes("VendaFrota")[0], "p_senha"), "***");
}

// The pad unplugged at the menu or while it asks for the PIN: the PIN comes
// from the keyboard and the confirmation the pad stood for is asked. Plugged
// back at the same name, the pad shows the welcome screen and the next PIN
// comes from it again, without the confirmation.
TEST_F(PinpadVenda, AnUnpluggedPadGivesWayToTheKeyboardAndComesBack) {
  QTemporaryDir dir;
  const QString porta = dir.filePath(QStringLiteral("pinpad"));
  auto atual = std::make_unique<PseudoTerminal>();
  ASSERT_TRUE(QFile::link(atual->Dispositivo(), porta));
  AbreCom(porta);
  ASSERT_TRUE(atual->Espera(kBoasVindas));
  const QByteArray pedido = "\x82" + Mostra("  VALOR 10,00   ", "DIGITE A SENHA  ");
  // Unplugged, the device's name goes with it (as a USB adapter's does): a
  // name left pointing at a closed pseudo-terminal would reach the next pair
  // that reuses its number, perhaps another test's.
  auto desliga = [&] {
    EXPECT_TRUE(QFile::remove(porta));
    atual->Desliga();
    return QTest::qWaitFor([&] { return !janela->ptPagviaTerm->IsOpen(); }, 10000);
  };
  Digita("3");
  for (const bool naSenha : {false, true}) {
    SCOPED_TRACE(naSenha ? "unplugged at the PIN prompt" : "unplugged at the menu");
    host.LimpaRequisicoes();
    contador.vistas.clear();
    if (!naSenha)
      ASSERT_TRUE(desliga());
    Digita("1");
    AteSenha();
    if (naSenha) {
      ASSERT_TRUE(atual->Espera(pedido));
      ASSERT_TRUE(desliga());
    }
    ASSERT_NO_FATAL_FAILURE(PinDoTecladoEConfirmacao());
    EXPECT_EQ(Param(Requisicoes("VendaDebito")[0], "p_senha"), "***");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Titulo() == "OPERAÇÕES FINANCEIRAS" && janela->g_tipo_comando == 0; }, 15000));

    // Plugged back: the driver finds it by itself.
    atual = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(QFile::link(atual->Dispositivo(), porta));
    ASSERT_TRUE(atual->Espera(kBoasVindas));
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela->ptPagviaTerm->IsOpen(); }, 10000));
  }

  host.LimpaRequisicoes();
  contador.vistas.clear();
  Digita("1");
  AteSenha();
  ASSERT_TRUE(atual->Espera(pedido));
  atual->Tecla(kPin.toLatin1() + "\r");
  ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
  EXPECT_EQ(contador.vistas.value(WM_POS_CONFIRMA_TRANSACAO), 0);
  EXPECT_EQ(janela->CapturaOperacao().g_senha_cartao, kPin);
  EXPECT_EQ(Requisicoes("VendaDebito").size(), 1);
  EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join("\n").toStdString();
}
