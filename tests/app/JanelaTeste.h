#pragma once
// A main window on the offscreen platform in a temporary terminal folder,
// with message boxes answered automatically and the window messages it posts
// to itself counted.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

#include "PastaTemp.h"
#include "app/TfmTermoraVesk.h"
#include "data/Configuracao.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) {
  *os << '"' << s.toStdString() << '"';
}

struct JanelaTeste {
  PastaTemp pasta;
  std::unique_ptr<TfmTermoraVesk> janela;
  QVector<int> mensagens; // continuations and messages no handler took, as delivered
  QStringList perguntas;  // texts of the message boxes shown
  int resposta = IDNO;

  // cfg, when given, fills a configuration record saved before the start.
  explicit JanelaTeste(const std::function<void(TDataSet &)> &cfg = {}) {
    TfmApl::DefineRespostaCaixa([this](const QString &texto, const QString &, int) {
      perguntas << texto;
      return resposta;
    });
    if (cfg) {
      TDataSet ds;
      Configuracao::PreparaDataSet(ds);
      ds.Append();
      cfg(ds);
      ds.Post();
      Configuracao::Salva(pasta.Caminho(), ds);
    }
    janela = std::make_unique<TfmTermoraVesk>(pasta.Caminho());
    QObject::connect(janela.get(), &TfmTermoraVesk::MensagemNaoTratada, janela.get(),
                     [this](int numero, qintptr, qintptr) { mensagens << numero; });
    QObject::connect(janela.get(), &TfmTermoraVesk::ContinuacaoRecebida, janela.get(),
                     [this](int numero) { mensagens << numero; });
    janela->show();
    QCoreApplication::processEvents();
  }
  ~JanelaTeste() {
    janela.reset();
    TfmApl::DefineRespostaCaixa({});
  }

  // Types keys on the keyboard: characters as typed, '\r' Enter, '\b'
  // Backspace, '\x1b' Escape.
  void Digita(const QString &teclas) {
    for (QChar c : teclas) {
      switch (c.unicode()) {
      case '\r':
        QTest::keyClick(Alvo(), Qt::Key_Return);
        break;
      case '\b':
        QTest::keyClick(Alvo(), Qt::Key_Backspace);
        break;
      case 0x1b:
        QTest::keyClick(Alvo(), Qt::Key_Escape);
        break;
      default:
        QTest::keyClick(Alvo(), c.toLatin1());
        break;
      }
    }
  }
  // The widget a keyboard key goes to: the focused control of the window.
  QWidget *Alvo() const {
    QWidget *f = janela->focusWidget();
    return f && f->isEnabled() ? f : janela.get();
  }
  // Messages delivered so far (posted messages are delivered first).
  int Mensagens() {
    QCoreApplication::processEvents();
    return mensagens.size();
  }
  // the pane as the next drawing of the screen shows it
  QStringList Painel() const {
    janela->AtualizaPainelMenu();
    return janela->edMenu->toPlainText().split(QLatin1Char('\n'));
  }
  QString Titulo() const { return Painel().value(0).trimmed(); }
  QString Prompt() const { return janela->edTexto->text(); }
  // Leaves the menus as an operation does (no step machine behind it) and
  // puts a prompt of the given type.
  void Pede(int tipo, int mensagem = 2027) {
    janela->MontaMenu(QString());
    janela->LimpaDadosTransacao();
    janela->MostraPrompt(QStringLiteral("Digite:"), tipo, mensagem);
    mensagens.clear();
  }
};
