#pragma once
// Base of every form of the terminal: the form sees keys before its controls
// (Enter moves to the next control, Escape closes), message boxes with the
// Windows button codes the rest of the code expects, small string helpers and
// the dataset text operations bound to the terminal folder.
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <exception>
#include <functional>

#include "data/TDataSet.h"

class QCheckBox;
class QFrame;
class QKeyEvent;

// Windows message-box flags and button codes.
enum : int {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
  IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7
};

class TfmApl : public QDialog {
  Q_OBJECT
public:
  // pasta: the terminal folder where the dataset files live.
  explicit TfmApl(const QString &pasta, QWidget *parent = nullptr);
  ~TfmApl() override;

  const QString &Pasta() const { return m_pasta; }

  bool LerTexto(const QString &nome, TDataSet &ds) const;
  bool GravarTexto(const QString &nome, TDataSet &ds) const;
  static void InicializaClientDataSet(TDataSet &ds);

  int ApplicationMessageBox(const QString &mensagem, const QString &titulo, int flags);
  void AplMsg_Erro(const QString &mensagem);
  void AplMsg_Exception(const std::exception &e);
  int SimNao(const QString &texto, const QString &titulo = QString(), bool naoComFoco = false);

  static QString GetStrNumerico(const QString &s);
  static QString RetirarEspacos(const QString &s);
  void NextCampo();
  void ColorBordaComponente(QWidget *controle, const QColor &cor, bool posicaoPadrao);

  // Check box bound to a dataset field ("1" checked, "0" not); on activation
  // an empty field is set to "0".
  void VinculaCheckBox(QCheckBox *cb, TDataSet *ds, const QString &campo);

  // Hooks for descendants; empty here.
  virtual void GetDadosForm(TDataSet &, int) {}
  virtual void SetDadosForm(TDataSet &, int) {}
  virtual void Append(TDataSet &, int) {}
  virtual void Edit(TDataSet &, int, int) {}

  // Message boxes are modal; tests and scripted runs replace them with an
  // answering function (texto, titulo, flags) -> button code. Empty = real boxes.
  using TRespostaCaixa = std::function<int(const QString &, const QString &, int)>;
  static void DefineRespostaCaixa(TRespostaCaixa f);

protected:
  // Key preview: called for every key pressed in the form or its controls,
  // before the control sees it. Return true when the key was consumed.
  virtual bool TeclaPrevia(QKeyEvent *e);
  bool eventFilter(QObject *obj, QEvent *ev) override;
  void changeEvent(QEvent *ev) override;
  void keyPressEvent(QKeyEvent *e) override;
  virtual void FormActivate();

private:
  struct TVinculo {
    QPointer<QCheckBox> cb;
    TDataSet *ds;
    QString campo;
  };
  QString m_pasta;
  QHash<QWidget *, QFrame *> m_bordas;
  QVector<TVinculo> m_vinculos;
};

// Modal OK / Cancel dialog: "&OK" closes only when VerificaErro() agrees.
class QPushButton;
class QWidget;
class TfmBaseCadItem : public TfmApl {
  Q_OBJECT
public:
  explicit TfmBaseCadItem(const QString &pasta, QWidget *parent = nullptr);
  virtual bool VerificaErro() { return true; }
  virtual void EstadoBotoes() {}
  QPushButton *btOk() const { return m_btOk; }
  QPushButton *btCancelar() const { return m_btCancelar; }
  // The area left of the button panel, where descendants put their controls.
  QWidget *Corpo() const { return m_corpo; }

protected:
  void FormActivate() override;

private:
  QPushButton *m_btOk;
  QPushButton *m_btCancelar;
  QWidget *m_corpo;
};
