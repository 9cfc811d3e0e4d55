// The one rule for what reaches the window while a host call waits: the
// notice of the call is shown; keys, PIN pad keys and continuation messages
// wait and are delivered once, in order, after the step; no step runs twice.
#include <QCursor>
#include <QGuiApplication>

#include "HostRetido.h"
#include "JanelaHost.h"
#include "dialogues/TMensagemJanela.h"

TEST_F(JanelaHost, KeysAndContinuationsDuringACallWaitAndNeverRunAStepTwice) {
  HostRetido retido(porta);
  Configura({{"PORTA", QString::number(retido.Porta())}, {"TIMEOUT", "30"}});
  Abre();
  QVector<int> continuacoes; // as the window takes them, in order
  QObject::connect(janela.get(), &TfmTermoraVesk::ContinuacaoRecebida,
                   [&](int n) { continuacoes << n; });

  QStringList duranteConsulta;
  QString menuDuranteSaldo;
  retido.Recebida = [&](int n) {
    if (n == 1) { // the card's products: the notice is on screen
      duranteConsulta = Painel();
      // Enter twice on the keyboard, a PIN pad digit and Enter, all now
      QTest::keyClick(janela.get(), Qt::Key_Return);
      QTest::keyClick(janela.get(), Qt::Key_Return);
      TMensagemJanela::Posta(janela.get(), WM_POS_TECLA_PINPAD, '7');
      TMensagemJanela::Posta(janela.get(), WM_POS_TECLA_PINPAD, '\r');
      QCoreApplication::processEvents();
      EXPECT_EQ(continuacoes, QVector<int>{WM_POS_CONSULTA_SALDO});
    } else if (n == 2) { // the balance itself
      // a continuation of the balance racing the call
      TMensagemJanela::Posta(janela.get(), WM_POS_CONSULTA_SALDO);
      QCoreApplication::processEvents();
      menuDuranteSaldo = janela->g_estado_menu;
    }
    retido.Libera();
  };

  ASSERT_TRUE(SaldoSemSenha());
  QCoreApplication::processEvents();

  EXPECT_TRUE(duranteConsulta.contains(" Consultando Cartão. Aguarde..."));
  // the product query and the balance, each once: the keys that waited found
  // no prompt armed, the racing continuation no step to run
  EXPECT_EQ(retido.Recebidas(), 2);
  EXPECT_EQ(Requisicoes("ConsultaCartao").size(), 1);
  ASSERT_EQ(Requisicoes("ConsultaSaldoCredito").size(), 1);
  // the PIN pad digit found no prompt either: the card handed over is the typed one
  EXPECT_EQ(Param(Requisicoes("ConsultaSaldoCredito")[0], "p_cartao"),
            terminal_teste::kOutroCartao);
  // delivered in order: the confirmation of the card, the step going on by
  // itself, then the continuation that waited for the call
  EXPECT_EQ(continuacoes,
            (QVector<int>{WM_POS_CONSULTA_SALDO, WM_POS_CONSULTA_SALDO, WM_POS_CONSULTA_SALDO}));
  EXPECT_TRUE(PainelTem(" Transação:SALDO CONSULTADO") ||
              Painel().join("\n").contains("Transação:"));
}

namespace {
// The menu pane's text each time its viewport is painted.
class PinturasPainel : public QObject {
public:
  explicit PinturasPainel(QPlainTextEdit *painel) : m_painel(painel) {
    painel->viewport()->installEventFilter(this);
  }
  QString Ultima() const { return m_ultima; }
  int Pinturas() const { return m_pinturas; }

protected:
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint) {
      m_ultima = m_painel->toPlainText();
      ++m_pinturas;
    }
    return false;
  }

private:
  QPlainTextEdit *m_painel;
  QString m_ultima;
  int m_pinturas = 0;
};
} // namespace

TEST_F(JanelaHost, TheNoticeAndTheInProgressLineArePaintedBeforeTheHostAnswers) {
  HostRetido retido(porta);
  Configura({{"PORTA", QString::number(retido.Porta())}, {"TIMEOUT", "30"}});
  Abre();
  PinturasPainel pinturas(janela->edMenu);
  // what the pane held and what was last painted, while each call waited
  QStringList painel, pintado;
  retido.Recebida = [&](int) {
    painel << janela->edMenu->toPlainText();
    pintado << pinturas.Ultima();
    retido.Libera();
  };

  ASSERT_TRUE(SaldoSemSenha());

  // the card's products, then the balance: each time the screen showed the
  // pane as it was, with the notice of the call on it
  ASSERT_EQ(painel.size(), 2);
  EXPECT_TRUE(painel[0].contains(" Consultando Cartão. Aguarde...")) << painel[0].toStdString();
  EXPECT_TRUE(painel[1].contains("Transação em andamento. Aguarde...")) << painel[1].toStdString();
  EXPECT_EQ(pintado, painel);
  // and the result is painted once the handler has written it
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return pinturas.Ultima().contains(QStringLiteral("Transação:")); }, 10000));
  EXPECT_EQ(pinturas.Ultima(), janela->edMenu->toPlainText());
}

// The wait cursor is on while each host call of the operation waits, and gone
// once the result is on screen.
TEST_F(JanelaHost, TheWaitCursorShowsWhileEachCallWaitsAndGoesWithTheResult) {
  HostRetido retido(porta);
  Configura({{"PORTA", QString::number(retido.Porta())}, {"TIMEOUT", "30"}});
  Abre();
  QList<Qt::CursorShape> duranteChamadas;
  retido.Recebida = [&](int) {
    const QCursor *c = QGuiApplication::overrideCursor();
    duranteChamadas << (c ? c->shape() : Qt::ArrowCursor);
    retido.Libera();
  };

  ASSERT_TRUE(SaldoSemSenha());

  EXPECT_EQ(duranteChamadas, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
