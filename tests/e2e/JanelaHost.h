#pragma once
// The real main window in a temporary terminal folder wired to the simulated
// host on a free loopback port of this process (the tests' own small
// scenario, tests/host/TerminalSimulado.h). Keys are typed on the keyboard;
// every wait is for a condition on the screen, never a fixed delay.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PastaTemp.h"
#include "THostSimulado.h"
#include "app/TfmTermoraVesk.h"
#include "data/Configuracao.h"
#include "host/TerminalSimulado.h"

inline void PrintTo(const QString &s, std::ostream *os) {
  *os << '"' << s.toStdString() << '"';
}

class JanelaHost : public ::testing::Test {
protected:
  PastaTemp pasta;
  THostSimulado host;
  quint16 porta = 0;
  std::unique_ptr<TfmTermoraVesk> janela;
  QStringList perguntas;
  int resposta = IDYES;

  void SetUp() override {
    TfmApl::DefineRespostaCaixa([this](const QString &texto, const QString &, int) {
      perguntas << texto;
      return resposta;
    });
    QString erro;
    ASSERT_TRUE(host.CarregaCenario(terminal_teste::Cenario(), &erro)) << erro.toStdString();
    porta = host.Inicia();
    ASSERT_NE(porta, 0);
    Configura({});
  }
  void TearDown() override {
    janela.reset();
    TfmApl::DefineRespostaCaixa({});
  }

  // The configuration of the test terminal, campos replacing or adding fields.
  void Configura(QHash<QString, QString> campos) {
    if (!campos.contains("BANDEIRA"))
      campos.insert("BANDEIRA", "BANDEIRA TESTE");
    ASSERT_TRUE(terminal_teste::SalvaConfiguracao(pasta.Caminho(), porta, campos));
  }

  // Starts the window (after any Configura of the test).
  void Abre() {
    janela = std::make_unique<TfmTermoraVesk>(pasta.Caminho());
    janela->show();
    QCoreApplication::processEvents();
  }

  void Digita(const QString &teclas) {
    for (QChar c : teclas) {
      QWidget *alvo = janela->focusWidget();
      if (!alvo || !alvo->isEnabled())
        alvo = janela.get();
      if (c == QLatin1Char('\r'))
        QTest::keyClick(alvo, Qt::Key_Return);
      else if (c == QChar(0x1b))
        QTest::keyClick(alvo, Qt::Key_Escape);
      else
        QTest::keyClick(alvo, c.toLatin1());
      // what the key posted is delivered before the next key, as between two
      // real key presses
      QCoreApplication::processEvents();
    }
  }

  // the pane as the next drawing of the screen shows it
  QStringList Painel() const {
    janela->AtualizaPainelMenu();
    return janela->edMenu->toPlainText().split(QLatin1Char('\n'));
  }
  QString Titulo() const { return Painel().value(0).trimmed(); }
  bool PainelTem(const QString &linha) const {
    for (const QString &l : Painel())
      if (l.trimmed() == linha.trimmed())
        return true;
    return false;
  }
  // Waits until the pane shows the line (or 10 s pass: the test fails).
  bool Espera(const QString &linha) {
    return QTest::qWaitFor([&] { return PainelTem(linha); }, 10000);
  }
  // Waits until the pane holds the text somewhere.
  bool EsperaTexto(const QString &parte) {
    return QTest::qWaitFor([&] { return Painel().join("\n").contains(parte); }, 15000);
  }
  // Waits until the menu is shown with no prompt armed.
  bool EsperaMenu(const QString &titulo) {
    return QTest::qWaitFor([&] { return Titulo() == titulo && janela->g_tipo_comando == 0; },
                           15000);
  }
  // Waits until the window asks with the given capture type.
  bool EsperaPrompt(int tipocap) {
    return QTest::qWaitFor([&] { return janela->g_tipocap == tipocap && janela->g_tipo_comando; },
                           10000);
  }

  // A balance of the card with one product and no PIN, from the main menu,
  // until the result is on the pane.
  ::testing::AssertionResult SaldoSemSenha() {
    Digita("21");
    if (!EsperaPrompt(1))
      return ::testing::AssertionFailure() << "no card prompt";
    Digita(QString::fromLatin1(terminal_teste::kOutroCartao) + "\r");
    if (!QTest::qWaitFor([&] { return Painel().join("\n").contains("Transação:"); }, 20000))
      return ::testing::AssertionFailure() << Painel().join("\n").toStdString();
    return ::testing::AssertionSuccess();
  }

  // The requests the host received for an operation.
  QVector<TRequisicaoHost> Requisicoes(const QString &operacao) const {
    QVector<TRequisicaoHost> r;
    for (const TRequisicaoHost &q : host.Requisicoes())
      if (q.operacao == operacao)
        r << q;
    return r;
  }
  static QString Param(const TRequisicaoHost &r, const QString &nome) {
    for (const auto &p : r.parametros)
      if (p.first == nome)
        return p.second;
    return {};
  }
};
