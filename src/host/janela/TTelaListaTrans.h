#pragma once
// The journal window of a session, for the main window: created hidden on the
// first show, showing the journal as the file holds it each time it opens,
// following every change of the journal while open, and hidden again by the
// same key (F2). "Gerar Arquivo" reaches the session's GerarArquivo signal.
#include <QObject>
#include <QPointer>

class TfmListaTransacao;
class TfmPagviaBaseTrans;

class TTelaListaTrans : public QObject {
  Q_OBJECT
public:
  explicit TTelaListaTrans(TfmPagviaBaseTrans *trans, QObject *parent = nullptr);
  ~TTelaListaTrans() override;

  // Shows the window, or hides it when it is shown.
  void MostraTela();
  bool GetTelaShow() const;
  TfmListaTransacao *Tela() const;
  // Closes and frees the window.
  void FinalizaForm();

private:
  void EstadoBotoes();

  TfmPagviaBaseTrans *g_trans;
  QPointer<TfmListaTransacao> g_tela;
};
